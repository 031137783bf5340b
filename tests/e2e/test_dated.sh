#!/usr/bin/env bash
# A dated line through a real browser: chromium shows a compose page served on 127.0.0.1, and
# the program runs from a click on ">".
#  (a) a line dated tomorrow, due a few seconds from now by its time, is not opened, nor logged;
#  (b) the same line dated today, due a few seconds later, goes out once, and `postclock --next`
#      no longer lists it afterwards, while it listed it before.
# Usage: test_dated.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
source "$E2E_DIR/browser.sh"
browser_setup

e2e_start_x 1280 800
e2e_start_wm

browser_warm_up

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
rm -f "$app/Data/Errors.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"
e2e_log "scheduler started"

text='A one-off post, on its own date only'
link='http://example.org/once'
# Saved as an editor does; the time as the clock box shows it, the date in ISO form.
save_line() {
  printf '%s %s --- %s --- %s\r\n' "$(date -d "@$1" +%F)" "$(date -d "@$2" +%T)" "$text" "$link" \
    >"$app/Data/Scheduled.db.new"
  mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"
}

# (a) Tomorrow's date, today's time four seconds from now.
due=$(($(date +%s) + 4))
save_line $((due + 86400)) "$due"
e2e_wait_for 30 eval '[ "$(date +%s)" -ge $((due + 15)) ]'
if logged "$(record opened "$text")"; then e2e_fail "the line dated tomorrow was opened today"; fi
[ ! -s "$app/Data/Errors.db" ] || e2e_fail "the line dated tomorrow was logged: $(cat "$app/Data/Errors.db")"
e2e_log "dated tomorrow: not opened, not logged"

# (b) Today's date, four seconds from now (a time that falls tomorrow is never due today).
due=$(($(date +%s) + 4))
[ "$(date -d "@$due" +%F)" = "$(date +%F)" ] || e2e_fail "too close to midnight to test"
save_line "$due" "$due"
next=$("$app/postclock" --next) || e2e_fail "postclock --next failed"
[ "$next" = "$(date -d "@$due" '+%F %T')"$'\t'"$text"$'\t'"$link" ] || e2e_fail "postclock --next printed: $next"
expect_record opened "$text" 15
expect_record posted "$text" 10
e2e_wait_for 30 eval '[ "$(date +%s)" -ge $((due + 20)) ]'
[ "$(grep -cFx -- "$(record opened "$text")" "$server_log")" -eq 1 ] || e2e_fail "the post was opened more than once"
[ -z "$("$app/postclock" --next)" ] || e2e_fail "postclock --next still lists the post that went out"
[ ! -s "$app/Data/Errors.db" ] || e2e_fail "Errors.db: $(cat "$app/Data/Errors.db")"
e2e_log "PASS"
