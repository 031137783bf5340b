#!/usr/bin/env bash
# Lines due in the same second go out one after another, about 11 s apart. The user saves the
# schedule while some of them wait, and each line still goes out once, recognised by what it
# is rather than by its place among the lines of its second:
#  (a) "first" and "second" due at T; "first" opens; a save puts "zero" on top: "zero" and
#      "second" open after it, once each, and "first" does not open again;
#  (b) "third" and "fourth" due at T+40; "third" opens; a save deletes it: "fourth" opens.
# Nothing is logged as missed. The desktop's opener records each address in order.
# Usage: test_edit_while_waiting.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

opened="$E2E_TMP/opened"
e2e_recording_opener "$opened"

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
printf 'http://127.0.0.1:9/compose?url=\r\n&via=\r\n' >"$app/Data/Url.ini"
rm -f "$app/Data/Errors.db" "$app/Data/History.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

base=$(($(date +%s) + 3))
at() { date -d "@$((base + $1))" +%T; }
save() {
  printf '%s\r\n' "$@" >"$app/Data/Scheduled.db.new"
  mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"
}
times_opened() { tr '\0' '\n' <"$opened" | grep -c -- "&text=$1&" || true; }
all_opened() { tr '\0' '\n' <"$opened" | sed -n 's/.*&text=\([^&]*\)&.*/\1/p' | tr '\n' ' '; }
wait_opened() {
  e2e_wait_for "$2" eval "[ \"\$(times_opened '$1')\" -ge 1 ]" ||
    e2e_fail "'$1' was not opened within $2 s; opened: $(all_opened)"
}

save "$(at 0) --- first --- l" "$(at 0) --- second --- l" "$(at 40) --- third --- l" "$(at 40) --- fourth --- l"

# (a)
wait_opened first 10
e2e_log "first opened"
sleep 2
save "$(at 0) --- zero --- l" "$(at 0) --- first --- l" "$(at 0) --- second --- l" \
  "$(at 40) --- third --- l" "$(at 40) --- fourth --- l"
e2e_log "saved with zero on top"
wait_opened zero 45

# (b) No page comes for the recorder: each post ahead holds the scheduler for its 30 s page
# wait, which makes the posts behind it late but not missed, so "third" opens after "second".
wait_opened third 75
e2e_log "third opened"
sleep 2
save "$(at 0) --- zero --- l" "$(at 0) --- first --- l" "$(at 0) --- second --- l" "$(at 40) --- fourth --- l"
e2e_log "saved without third"
wait_opened fourth 45
sleep 3

# Each post is opened once or logged as missed once, never both, never twice.
missed_times() { grep -a -c "	missed	$1	" "$app/Data/History.db" 2>/dev/null || true; }
for post in first zero second third fourth; do
  [ $(($(times_opened "$post") + $(missed_times "$post"))) -eq 1 ] ||
    e2e_fail "'$post' opened $(times_opened "$post") times, logged as missed $(missed_times "$post") times; opened: $(all_opened)"
done
e2e_log "PASS: each opened or logged once; opened: $(all_opened)"
