#!/usr/bin/env bash
# Ending the program: SIGINT, SIGHUP and SIGTERM end it as closing the window does, with status
# 0 and its lock given back, also from the tray; a post whose page was opened but whose keys
# had not gone out yet is appended to Errors.db, whether a signal or a close ends the program,
# or printed on standard error when Errors.db cannot be written.
# Usage: test_ending.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

# The desktop's opener records each address it receives; no page ever comes up.
e2e_recording_opener

e2e_start_x
e2e_start_wm
e2e_start_tray

# Waits for the program to end by itself with status 0 and its lock given back.
expect_clean_end() {
  local label=$1
  e2e_wait_exit "$E2E_APP_PID" 10 || e2e_fail "$label: the program still runs"
  [ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "$label: status $E2E_EXIT_STATUS"
  [ -e "$app/Data/.postclock.lock" ] && e2e_fail "$label: the lock file stayed"
  e2e_log "$label: ended with status 0"
}
# Starts the program with the default action for every ending signal, as a terminal's program
# has it (a script's background job would otherwise inherit SIGINT ignored).
start() {
  e2e_start_app "$app" --default-signal=INT,HUP,TERM
  wid=$(e2e_wait_window "$E2E_APP_PID")
}

app=$(e2e_app_folder)
start
kill -INT "$E2E_APP_PID"
expect_clean_end SIGINT

start
e2e_click_control "$wid" TrayButton
e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "Traybar did not hide the window"
kill -HUP "$E2E_APP_PID"
expect_clean_end "SIGHUP in the tray"
e2e_wait_for 5 e2e_icon_absent || e2e_fail "the icon stayed in trayer's panel"

# A post due two seconds after ">" is pressed; the program is ended once the opener has its
# address, within the five seconds before the keys.
end_during_a_post() {
  local label=$1 how=$2 text="Ended during its wait ($1)" link="http://a.example/$1"
  start
  e2e_click_control "$wid" StartButton
  e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "$label: the scheduler did not start"
  printf '%s --- %s --- %s\r\n' "$(date -d "@$(($(date +%s) + 2))" +%T)" "$text" "$link" >"$app/Data/Scheduled.db"
  e2e_take_record opener | grep -qF -- "$label" || e2e_fail "$label: the opener did not get the post"
  local opened_at=$SECONDS
  case $how in
    signal) kill -TERM "$E2E_APP_PID" ;;
    close) e2e_close_window "$wid" ;;
  esac
  expect_clean_end "$label"
  [ $((SECONDS - opened_at)) -lt 5 ] || e2e_fail "$label: the end came after the keys were due"
  if [ -d "$app/Data/Errors.db" ]; then
    # The log cannot take it: the line is said in full on standard error, once.
    [ "$(grep -cF -- "$text"$'\t'"$link" "$E2E_APP_LOG")" -eq 1 ] ||
      e2e_fail "$label: the post is not said once on standard error: $(cat "$E2E_APP_LOG")"
    return
  fi
  grep -qxF "$text"$'\t'"$link"$'\r' "$app/Data/Errors.db" ||
    e2e_fail "$label: the post is not in Errors.db: $(cat "$app/Data/Errors.db" 2>/dev/null)"
  [ "$(grep -c "$label" "$app/Data/Errors.db")" -eq 1 ] || e2e_fail "$label: logged more than once"
}
end_during_a_post SIGTERM signal
end_during_a_post close close
rm "$app/Data/Errors.db"
mkdir "$app/Data/Errors.db"
end_during_a_post unwritable signal
e2e_log "ok"
