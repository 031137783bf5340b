#!/usr/bin/env bash
# A FIFO in place of the schedule while the scheduler runs: the real program does not stall on
# it, its status bar's tooltip says so within two seconds, standard error says it once, and once
# the schedule is put back the tooltip clears and History.db holds the spell. The tooltip is read
# as a screen reader reads it, from the accessibility bus (tooltips.py): Qt gives a widget's
# tooltip as its accessible description.
# Usage: test_schedule_unreadable.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_fail "at-spi2-core is missing (scripts/install-deps.sh --test)"
/usr/bin/python3 -c 'import dbus' 2>/dev/null || e2e_fail "python3-dbus is missing (scripts/install-deps.sh --test)"

e2e_start_x 1280 800
e2e_start_wm
# A private session bus, on which the accessibility bus is started on demand; both end with it.
read -r address < <(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$E2E_TMP/dbus.pid")
e2e_track "$(cat "$E2E_TMP/dbus.pid")"
export DBUS_SESSION_BUS_ADDRESS=$address

app=$(e2e_app_folder)
schedule="$app/Data/Scheduled.db"
printf 'http://127.0.0.1:9/compose?url=\r\n&via=\r\n' >"$app/Data/Url.ini"
rm -f "$app/Data/History.db"
printf '%s --- Far off --- l\r\n' "$(date -d '@'$(($(date +%s) + 7200)) +%T)" >"$schedule"
e2e_start_app "$app" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
wid=$(e2e_wait_window "$E2E_APP_PID")

tips() { /usr/bin/python3 "$E2E_DIR/tooltips.py" "$E2E_APP_PID" 2>/dev/null; }
tip_says() { tips | grep -qF "$1"; }
# The program is on the accessibility bus once it answers with its own description.
e2e_wait_for 20 eval 'tips | grep -q .' || e2e_fail "the program is not on the accessibility bus"
tip_says "Scheduled.db" && e2e_fail "the tooltip speaks of the schedule before anything happened: $(tips)"

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after '>': $(e2e_bar_state "$wid")"

# The watcher connects first and then asks every 50 ms, so that what is measured is the program.
/usr/bin/python3 "$E2E_DIR/tooltips.py" "$E2E_APP_PID" --until "Scheduled.db cannot be read since " 20 \
  >"$E2E_TMP/seen" 2>"$E2E_TMP/seen.err" &
watcher=$!
e2e_track "$watcher"
sleep 1
rm "$schedule"
mkfifo "$schedule"
made=$(date +%s%N)
wait "$watcher" || e2e_fail "the tooltip says nothing of the FIFO: $(tips) $(cat "$E2E_TMP/seen.err")"
e2e_untrack "$watcher"
took=$((($(cat "$E2E_TMP/seen") - made) / 1000000))
e2e_log "the tooltip named the FIFO ${took} ms after it was made: $(tips | grep -F Scheduled.db)"
[ "$took" -le 2000 ] || e2e_fail "the tooltip took ${took} ms"
tip_says "not a regular file" || e2e_fail "the tooltip gives no reason: $(tips)"
# The event loop never waited on the FIFO: the light still sweeps, the bar still answers.
sleep 3
e2e_bar_is "$wid" running || e2e_fail "status bar during the spell: $(e2e_bar_state "$wid")"
[ "$(grep -c "^postclock: $schedule cannot be read: not a regular file" "$E2E_APP_LOG")" -eq 1 ] ||
  e2e_fail "standard error, once, expected: $(cat "$E2E_APP_LOG")"

rm "$schedule"
printf '%s --- Far off --- l\r\n' "$(date -d '@'$(($(date +%s) + 7200)) +%T)" >"$schedule"
e2e_wait_for 10 eval '! tip_says "Scheduled.db"' || e2e_fail "the tooltip still speaks of the schedule: $(tips)"
e2e_log "the schedule put back: the tooltip cleared"
grep -q "^postclock: $schedule can be read again" "$E2E_APP_LOG" || e2e_fail "standard error: $(cat "$E2E_APP_LOG")"
e2e_wait_for 5 grep -q $'\tnot read: not a regular file, from ' "$app/Data/History.db" 2>/dev/null ||
  e2e_fail "History.db: $(cat "$app/Data/History.db" 2>&1)"
e2e_log "History.db: $(grep 'not read' "$app/Data/History.db" | tr -d '\r')"
[ "$(grep -c 'cannot be read' "$E2E_APP_LOG")" -eq 1 ] || e2e_fail "standard error repeated itself: $(cat "$E2E_APP_LOG")"
e2e_log "PASS"
