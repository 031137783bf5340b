#!/usr/bin/env bash
# Publishing through a real browser: chromium, chosen in the XDG default-application settings,
# shows a compose page served on 127.0.0.1, and the program submits each post by its keys. One
# run of the program, started with a mouse click on ">", goes through:
#  (a) a post whose text holds "&", "#", "+", "%", "~" and accented letters reaches the server
#      exactly as written (its link holds "&text=" and "#" as well), and Ctrl+W closes its tab;
#  (c) a post due three seconds after it, within its submission, goes out next;
#  (b) a 141-character post due meanwhile lands in Errors.db after the lines already there, and
#      the post after it still goes out;
#  (d) a pause pressed during that post's submission holds: the next due post is never opened,
#      nothing is logged for it, and the status bar stays dark red.
# Usage: test_publish.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
source "$E2E_DIR/browser.sh"
browser_setup

e2e_start_x 1280 800
e2e_start_wm

browser_warm_up

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
earlier=$'An earlier rejected post, kept\thttp://old.example/'
printf '%s\r\n' "$earlier" >"$app/Data/Errors.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

# A click on a button of the strip as a user makes it: the window brought forward, the pointer
# moved onto the button, the left button pressed.
click_button() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_wait_for 5 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the program's window did not come forward"
  e2e_click_control "$wid" "$1"
}
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"

click_button StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"
e2e_log "scheduler started"

# The schedule, written once the scheduler runs, with the times as the clock box shows them.
p1='Caffè & crème #1 + 100% ~ok'
p1_link='http://example.org/?a=1&text=wrong#frag'
p2='Second post, due three seconds after the first: 50/50 (ok?)'
long_link='http://example.org/long'
long='Zu lang für einen Post, um genau ein Zeichen: '
while [ "${#long}" -lt 141 ]; do long+='x'; done
p3='Third post, paused during its submission'
p4='Fourth post, due while paused'
base=$(($(date +%s) + 1))
at() { date -d "@$((base + $1))" +%T; }
{
  printf '%s --- %s --- %s\r\n' "$(at 3)" "$p1" "$p1_link"
  printf '%s --- %s\r\n' "$(at 6)" "$p2"
  printf '%s --- %s --- %s\r\n' "$(at 19)" "$long" "$long_link"
  printf '%s --- %s\r\n' "$(at 21)" "$p3"
  printf '%s --- %s\r\n' "$(at 40)" "$p4"
} >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

# The distinct titles of the browser's window in order, one a line.
title_history() { sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p' "$titles" | uniq; }
# Whether the Nth page titled "Posted" was followed by the warm-up page: its tab was closed.
tab_closed() { title_history | awk -v n="$1" -v warm="$warm_title" '
  $0 == "Posted - Chromium" && ++seen == n {getline next_title; found = next_title == warm}
  END {exit !found}'; }

# (a) The first post, due three seconds from now.
expect_record opened "$p1" 15
expect_record posted "$p1" 10
e2e_wait_for 12 tab_closed 1 || e2e_fail "the first post's tab was not closed; titles:$(printf '\n%s' "$(title_history)")"
e2e_log "its tab was closed"

# (c) The second post, due during the first one's submission.
expect_record opened "$p2" 10
expect_record posted "$p2" 10
e2e_wait_for 12 tab_closed 2 || e2e_fail "the second post's tab was not closed; titles:$(printf '\n%s' "$(title_history)")"

# (b) The over-long post, due during the second one's submission, goes to the log; the post
# after it goes out.
expect_record opened "$p3" 10
p3_opened=$SECONDS
expect_record posted "$p3" 10

# (d) A pause during its submission, before Ctrl+W is due.
click_button PauseButton
paused_at=$SECONDS
[ $((paused_at - p3_opened)) -le 8 ] || e2e_fail "the pause came $((paused_at - p3_opened))s after the third post opened: too late to test"
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar after the click on '| |': $(e2e_bar_state "$wid")"
e2e_log "paused"
# The fourth post falls due; give the program a few seconds more to do nothing.
e2e_wait_for 60 eval '[ "$(date +%s)" -ge $((base + 44)) ]'
if logged "$(record opened "$p4")"; then e2e_fail "the fourth post was opened while paused"; fi
e2e_bar_is "$wid" paused || e2e_fail "status bar while paused: $(e2e_bar_state "$wid")"

# What the server saw, in order: the warm-up page and three posts, nothing else.
expected=$(for line in "opened warm-up" "opened $p1" "posted $p1" "opened $p2" "posted $p2" "opened $p3" "posted $p3"; do
  record "${line%% *}" "${line#* }"
done)
[ "$(cat "$server_log")" = "$expected" ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"

# The log: the earlier line kept, then the over-long post with its link; nothing for the post
# due while paused.
log_lines=()
mapfile -t log_lines <"$app/Data/Errors.db"
[ "${#log_lines[@]}" -eq 2 ] || e2e_fail "Errors.db has ${#log_lines[@]} lines:$(printf '\n%s' "${log_lines[@]}")"
[ "${log_lines[0]}" = "$earlier"$'\r' ] || e2e_fail "Errors.db's first line is now '${log_lines[0]}'"
case ${log_lines[1]} in
  "$long"*"$long_link"$'\r') ;;
  *) e2e_fail "Errors.db's new line is '${log_lines[1]}'" ;;
esac
[ "$(tail -c 2 "$app/Data/Errors.db" | od -An -c | tr -d ' ')" = '\r\n' ] || e2e_fail "Errors.db does not end with CR LF"
e2e_log "PASS"
