#!/usr/bin/env bash
# A default browser behind a wrapper: its desktop file runs `env VAR=1 SCRIPT %u`, the script
# execs chromium, and nothing names the class of its windows. A post opened while no browser
# runs (the open starts it) and one opened while it runs both reach the compose service.
# Usage: test_wrapped_browser.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
source "$E2E_DIR/browser.sh"
browser_setup wrapped

e2e_start_x 1280 800
e2e_start_wm

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
: >"$app/Data/Scheduled.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"

e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

# Appends a post due SECONDS from now to the schedule.
schedule() {
  local due
  due=$(date -d "@$(($(date +%s) + $1))" +%T)
  printf '%s --- %s\r\n' "$due" "$2" >>"$app/Data/Scheduled.db"
}
# Waits for History.db to say what became of the post TEXT, which must be "sent".
expect_sent() {
  e2e_wait_for 20 grep -qsF -- $'\t'"$1"$'\t' "$app/Data/History.db" || e2e_fail "History.db has nothing for '$1'"
  grep -qF -- $'\tsent\t'"$1"$'\t' "$app/Data/History.db" ||
    e2e_fail "History.db:$(printf '\n%s' "$(cat "$app/Data/History.db")")"
}
first='Wrapped browser, started by the open'
second='Wrapped browser, already running'
schedule 3 "$first"
expect_record opened "$first" 20
expect_sent "$first"
expect_record posted "$first" 15

# Ctrl+W closed the post's tab, the browser's only one. A browser running with a page of its
# own, reached through the same wrapper, for the second post.
browser_warm_up

schedule 3 "$second"
expect_record opened "$second" 20
expect_sent "$second"
expect_record posted "$second" 15
e2e_log "PASS"
