#!/usr/bin/env bash
# The tray icon's tip as a panel shows it on hover, read from the tray host: a stand-in
# StatusNotifierWatcher on a private session bus (status_notifier_host.py), through which Qt
# shows its icon, and the icon's ToolTip property. The tip says that a fresh start is paused,
# what became of a post that was not sent, and a Url.ini that gives no address.
# Usage: test_tray_tip.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || e2e_fail "python3-dbus and python3-gi are missing"
e2e_recording_opener
e2e_start_x
e2e_start_wm

read -r address < <(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$E2E_TMP/dbus.pid")
e2e_track "$(cat "$E2E_TMP/dbus.pid")"
export DBUS_SESSION_BUS_ADDRESS=$address
host() { /usr/bin/python3 "$E2E_DIR/status_notifier_host.py" "$@"; }
host serve >"$E2E_TMP/host.log" 2>&1 &
e2e_track "$!"
e2e_wait_for 10 grep -q serving "$E2E_TMP/host.log" || e2e_fail "the tray host did not start: $(cat "$E2E_TMP/host.log")"

tip() { host tip 2>/dev/null; }
tip_has() { tip | grep -qF -- "$1"; }
to_tray() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  e2e_click_control "$1" TrayButton
  e2e_wait_for 10 e2e_hidden "$1" || e2e_fail "Traybar did not hide the window: $(e2e_wm_state "$1")"
}

app=$(e2e_app_folder)
printf 'http://127.0.0.1:9/compose?url=\r\n&via=\r\n' >"$app/Data/Url.ini"
: >"$app/Data/Scheduled.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
to_tray "$wid"
e2e_wait_for 10 tip_has "Postclock: paused" || e2e_fail "the tip while paused: '$(tip)'"
e2e_log "paused: $(tip | tr '\n' '|')"

# A click on the icon as the panel makes it brings the window back.
host activate || e2e_fail "no icon to click"
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the click on the icon did not bring the window back"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 10 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the window did not come forward"
# Back from the tray, the window manager may still be placing the window when the first click
# comes; Start pressed twice is Start.
for try in 1 2; do
  e2e_click_control "$wid" StartButton
  e2e_wait_for 5 e2e_bar_is "$wid" running && break
  [ "$try" -lt 2 ] || e2e_fail "status bar after '>': $(e2e_bar_state "$wid")"
done
# The opener shows no window: the post is not sent.
printf '%s --- Nobody sees this --- l\r\n' "$(date -d "@$(($(date +%s) + 8))" +%T)" >"$app/Data/Scheduled.db"
to_tray "$wid"
e2e_wait_for 5 tip_has "Postclock: running" || e2e_fail "the tip while running: '$(tip)'"
e2e_wait_for 5 tip_has "Next: " || e2e_fail "the tip names no next post: '$(tip)'"
e2e_log "running: $(tip | tr '\n' '|')"
# For a few seconds after it the panel shows the notice instead (Qt's icon asks for attention).
tip_after() { tip_has "Last post: " && tip_has "not sent: " && tip_has "Postclock: running"; }
e2e_wait_for 60 tip_after || e2e_fail "the tip after a post not sent: '$(tip)'"
e2e_log "after a post not sent: $(tip | tr '\n' '|')"
grep -qF "$(tip | sed -n 's/^Last post: [0-9-]* [0-9:]* //p')" "$app/Data/History.db" ||
  e2e_fail "the tip's outcome is not History.db's: '$(tip)' / $(cat "$app/Data/History.db")"
host activate || e2e_fail "no icon to click"
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window did not come back"
e2e_close_window "$wid"
e2e_wait_exit "$E2E_APP_PID" 40 || e2e_fail "the program did not end"

broken=$(e2e_app_folder)
printf 'http://127.0.0.1:9/compose?url=\r\n' >"$broken/Data/Url.ini"
e2e_start_app "$broken"
wid=$(e2e_wait_window "$E2E_APP_PID")
to_tray "$wid"
e2e_wait_for 10 tip_has "Url.ini: the second address part is missing: no post can be opened" ||
  e2e_fail "the tip with a broken Url.ini: '$(tip)'"
e2e_log "broken Url.ini: $(tip | tr '\n' '|')"
e2e_log "ok"
