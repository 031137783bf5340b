#!/usr/bin/env bash
# Kept awake while running: with a stand-in desktop portal on a private session bus, the program
# asks for nothing while paused, asks the portal's Inhibit for suspend (flag 4) once started,
# closes that request at the pause, asks anew at the next start and closes it at the end.
# Usage: test_sleep_inhibit.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
for tool in dbus-daemon python3; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || e2e_fail "python3-dbus and python3-gi are missing"

# The private bus; its id comes on standard error, as dbus-daemon prints it there.
dbus-daemon --session --fork --print-address=1 --print-pid=2 >"$E2E_TMP/bus.address" 2>"$E2E_TMP/bus.pid" ||
  e2e_fail "dbus-daemon did not start"
e2e_wait_for 10 test -s "$E2E_TMP/bus.pid" || e2e_fail "dbus-daemon gave no id"
e2e_track "$(head -n1 "$E2E_TMP/bus.pid")"
bus=$(head -n1 "$E2E_TMP/bus.address")

portal_log="$E2E_TMP/portal.log"
: >"$portal_log"
DBUS_SESSION_BUS_ADDRESS=$bus /usr/bin/python3 "$E2E_DIR/portal_stand_in.py" "$portal_log" "$E2E_TMP/portal.ready" \
  >"$E2E_TMP/portal.out" 2>&1 &
e2e_track $!
e2e_wait_for 20 test -s "$E2E_TMP/portal.ready" || e2e_fail "the stand-in portal did not start: $(cat "$E2E_TMP/portal.out")"

e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app" DBUS_SESSION_BUS_ADDRESS="$bus"
wid=$(e2e_wait_window "$E2E_APP_PID")
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"

click() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_click_control "$wid" "$1"
}
count() { grep -c "^$1 " "$portal_log"; }
request() { sed -n "s/^inhibit .* \(\/[^ ]*\)$/\1/p" "$portal_log" | sed -n "${1}p"; }
reason='Postclock: posts are scheduled'

# Paused: nothing asked, also after a while.
sleep 2
[ "$(count inhibit)" -eq 0 ] || e2e_fail "an inhibit while paused:$(printf '\n%s' "$(cat "$portal_log")")"

# Start (">"): one request, for suspend, with the reason.
click StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after '>': $(e2e_bar_state "$wid")"
e2e_wait_for 10 eval '[ "$(count inhibit)" -ge 1 ]' || e2e_fail "no inhibit once started: $(cat "$E2E_APP_LOG")"
grep -qx "inhibit 4 $reason $(request 1)" "$portal_log" || e2e_fail "the request: $(cat "$portal_log")"
# A second start while running asks for nothing more.
click StartButton
sleep 1
[ "$(count inhibit)" -eq 1 ] || e2e_fail "more than one inhibit while running:$(printf '\n%s' "$(cat "$portal_log")")"
e2e_log "inhibited: $(request 1)"

# Pause ("| |"): the request is closed.
click PauseButton
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar after '| |': $(e2e_bar_state "$wid")"
e2e_wait_for 10 grep -qx "close $(request 1)" "$portal_log" || e2e_fail "not closed at the pause: $(cat "$portal_log")"
e2e_log "closed at the pause"

# The next start: a new request.
click StartButton
e2e_wait_for 10 eval '[ "$(count inhibit)" -eq 2 ]' || e2e_fail "no new inhibit at the next start: $(cat "$portal_log")"
[ "$(request 2)" != "$(request 1)" ] || e2e_fail "the same request twice"

# The end: the window closed, the request with it.
e2e_close_window "$wid"
e2e_wait_exit "$E2E_APP_PID" 15 || e2e_fail "the program did not end"
e2e_wait_for 10 grep -qx "close $(request 2)" "$portal_log" || e2e_fail "not closed at the end: $(cat "$portal_log")"
[ "$(count inhibit)" -eq 2 ] && [ "$(count close)" -eq 2 ] || e2e_fail "the portal saw:$(printf '\n%s' "$(cat "$portal_log")")"
e2e_log "PASS"
