#!/usr/bin/env bash
# What the user presses while posts fall due never publishes a post twice or loses one, and a
# log line that cannot be written waits until it can. One run of the program, with a browser
# handler that records each address it is given:
#  (a) "| |" then ">" clicked right after a post opened: it is not opened a second time;
#  (b) A due at T, B at T+2; a pause at T+3, during A's submission, and a start at T+11: B is
#      opened once, after the start and the end of A's sequence (no browser window comes for the
#      recorder, so each post holds the scheduler for the 30 s its page is waited for);
#  (c) with a folder in the place of Errors.db, an over-long post waits, the program says so on
#      standard error, and the line is in the file once the folder is gone.
# Usage: test_once_and_log.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

# The browser: a recorder, one record of the address it was given per post.
e2e_recording_opener

e2e_start_x 1280 800
e2e_start_wm

app=$(e2e_app_folder)
printf 'http://127.0.0.1:9/compose?url=\r\n&via=\r\n' >"$app/Data/Url.ini"
rm -f "$app/Data/Errors.db"
mkdir "$app/Data/Errors.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

click_button() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_click_control "$wid" "$1"
}
pause() { click_button PauseButton; }
start() { click_button StartButton; }
times_opened() { grep -la -- "&text=$1&" "$E2E_RECORDS"/opener-* 2>/dev/null | wc -l; }
wait_opened() {
  e2e_wait_for "$2" eval "[ \"\$(times_opened '$1')\" -ge 1 ]" ||
    e2e_fail "'$1' was not opened within $2 s; opened:$(cat "$E2E_RECORDS"/opener-* 2>/dev/null | tr '\0' '\n')"
}

start
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after '>': $(e2e_bar_state "$wid")"

long='Too-long-'
while [ "${#long}" -lt 141 ]; do long+='x'; done
base=$(($(date +%s) + 2))
at() { date -d "@$((base + $1))" +%T; }
{
  printf '%s --- Once --- l\r\n' "$(at 2)"
  printf '%s --- A --- l\r\n' "$(at 35)"
  printf '%s --- B --- l\r\n' "$(at 37)"
  printf '%s --- %s --- l\r\n' "$(at 80)" "$long"
} >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

# (a)
wait_opened Once 10
pause
start
e2e_log "paused and started again right after 'Once' opened"

# (b)
wait_opened A 45
a_opened=$(date +%s)
e2e_wait_for 10 eval '[ "$(date +%s)" -ge $((base + 38)) ]'
pause
[ "$(date +%s)" -le $((base + 39)) ] || e2e_fail "the pause came too late to test"
e2e_wait_for 15 eval '[ "$(date +%s)" -ge $((base + 46)) ]'
[ "$(times_opened B)" -eq 0 ] || e2e_fail "B was opened while paused"
start
wait_opened B 30
e2e_log "B opened after the start, $(($(date +%s) - a_opened)) s after A"

# (c) The over-long post falls due at base+80, during B's submission, and is logged at the
# first tick after it.
e2e_wait_for 60 eval '[ "$(date +%s)" -ge $((base + 85)) ]'
[ -d "$app/Data/Errors.db" ] || e2e_fail "Errors.db is no longer a folder"
grep -q "cannot write to $app/Data/Errors.db: Is a directory" "$E2E_APP_LOG" ||
  e2e_fail "nothing said about Errors.db on standard error"
rmdir "$app/Data/Errors.db"
e2e_wait_for 40 grep -q "^$long	l"$'\r'"\$" "$app/Data/Errors.db" 2>/dev/null ||
  e2e_fail "the over-long post was not written once the folder was gone: $(cat "$app/Data/Errors.db" 2>&1)"

sleep 2
for text in Once A B; do
  [ "$(times_opened "$text")" -eq 1 ] || e2e_fail "'$text' was opened $(times_opened "$text") times"
done
[ "$(grep -c "^$long" "$app/Data/Errors.db")" -eq 1 ] || e2e_fail "the over-long post is not in Errors.db exactly once"
e2e_log "PASS"
