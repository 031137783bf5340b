#!/usr/bin/env bash
# In a Wayland session: under weston's headless backend with Xwayland (weston runs as root here
# and has no seat, so no key or click reaches any window), the program starts under Xwayland,
# shows its window, and says once on standard error that only browsers under Xwayland can take
# the keys and where the README explains it.
# Usage: test_wayland_session.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
for tool in weston Xwayland; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done

socket="postclock-$$"
weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 >"$E2E_TMP/weston.log" 2>&1 &
e2e_track $!
e2e_wait_for 30 grep -q 'xserver listening on display :' "$E2E_TMP/weston.log" ||
  e2e_fail "weston gave no X display: $(cat "$E2E_TMP/weston.log")"
export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | head -n1)
e2e_log "weston on $socket, Xwayland on $DISPLAY"

app=$(e2e_app_folder)
e2e_start_app "$app" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland
wid=$(e2e_wait_window "$E2E_APP_PID" 60)
e2e_wait_for 20 eval '[ "$(e2e_map_state "$wid")" = IsViewable ]' || e2e_fail "the window is not shown: $(xwininfo -id "$wid")"
read -r _ _ width height < <(e2e_geometry "$wid")
# The strip's client area: 6495 x 1110 twips, 433 x 74 pixels at 96 dpi (Xwayland may say 96 or
# take the output's; the strip is wider than tall either way).
[ "$width" -gt "$height" ] || e2e_fail "the window is ${width}x${height}"
e2e_log "window $wid shown, ${width}x${height}"

note='in a Wayland session only browsers running under Xwayland can take the keys'
e2e_wait_for 10 grep -qF "$note" "$E2E_APP_LOG" || e2e_fail "nothing said on standard error: $(cat "$E2E_APP_LOG")"
[ "$(grep -cF "$note" "$E2E_APP_LOG")" -eq 1 ] || e2e_fail "said more than once: $(cat "$E2E_APP_LOG")"
grep -F "$note" "$E2E_APP_LOG" | grep -q 'README' || e2e_fail "the line does not say where it is explained"
e2e_log "PASS"
