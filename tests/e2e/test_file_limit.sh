#!/usr/bin/env bash
# A file-size limit (ulimit -f) does not end the program: with History.db and Errors.db at the
# limit, a post that is logged finds its lines refused whole, not cut, while the program runs
# on; once the limit is lifted the waiting lines are written in full.
# Usage: test_file_limit.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v prlimit >/dev/null || e2e_fail "prlimit is missing (util-linux)"

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
limit=8192
for log in History.db Errors.db; do
  # Lines of 63 x and a line end, to the limit.
  awk -v n=$((limit / 64)) 'BEGIN { for (i = 0; i < n; i++) printf "%063d\n", 0 }' | tr 0 x >"$app/Data/$log"
  [ "$(stat -c %s "$app/Data/$log")" -eq "$limit" ] || e2e_fail "$log is not $limit bytes"
done
# Too long to be sent: logged at its second without any browser.
long='Too-long-'
while [ "${#long}" -lt 141 ]; do long+='x'; done
printf '%s --- %s --- l\n' "$(date -d "@$(($(date +%s) + 4))" +%T)" "$long" >"$app/Data/Scheduled.db"

E2E_APP_LOG="$app.log"
prlimit --fsize="$limit": -- "$app/postclock" --start >"$E2E_APP_LOG" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
e2e_wait_window "$E2E_APP_PID" >/dev/null

sleep 7
e2e_running "$E2E_APP_PID" || e2e_fail "the program ended under the file-size limit: $(cat "$E2E_APP_LOG")"
for log in History.db Errors.db; do
  [ "$(stat -c %s "$app/Data/$log")" -eq "$limit" ] || e2e_fail "$log took part of a line: $(tail -c 100 "$app/Data/$log")"
done
e2e_log "still running, the logs untouched at the limit"

prlimit --pid "$E2E_APP_PID" --fsize=unlimited:
written() { tail -n 1 "$app/Data/$1" | grep -q "$2"; }
e2e_wait_for 15 written History.db "too long.*$long" || e2e_fail "History.db did not get its waiting line"
e2e_wait_for 15 written Errors.db "$long" || e2e_fail "Errors.db did not get its waiting line"
[ "$(tail -c 1 "$app/Data/History.db" | od -An -c | tr -d ' ')" = '\n' ] || e2e_fail "History.db ends in a part line"
e2e_log "ok: the waiting lines were written once the limit was lifted"
