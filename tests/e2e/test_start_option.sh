#!/usr/bin/env bash
# postclock --start, as the autostart entry runs it: the window comes with the scheduler running
# (the bar black) and a post due a few seconds later goes out without anyone pressing ">";
# started without it, the window comes paused.
# Usage: test_start_option.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
e2e_recording_opener
e2e_start_x
e2e_start_wm

app=$(e2e_app_folder)
printf '%s --- Good morning --- http://a.example/\n' "$(date -d "@$(($(date +%s) + 5))" +%T)" >"$app/Data/Scheduled.db"
E2E_APP_LOG="$app.log"
"$app/postclock" --start >"$E2E_APP_LOG" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
wid=$(e2e_wait_window "$E2E_APP_PID")
e2e_wait_for 3 e2e_bar_is "$wid" running || e2e_fail "--start: the bar shows $(e2e_bar_state "$wid")"
e2e_wait_for 15 eval 'grep -qa "Good%20morning" "$E2E_RECORDS"/opener-* 2>/dev/null' ||
  e2e_fail "--start: the post due was not opened"
e2e_log "--start: running at once, the post opened"
e2e_close_window "$wid"
e2e_wait_exit "$E2E_APP_PID" 40 || e2e_fail "the program did not end"

other=$(e2e_app_folder)
e2e_start_app "$other"
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 1
e2e_bar_is "$wid" paused || e2e_fail "without --start the bar shows $(e2e_bar_state "$wid")"
e2e_log "ok"
