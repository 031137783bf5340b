#!/usr/bin/env bash
# The submit keys go only into the browser window that came forward for the post. A browser is
# running (chromium, the desktop's default); the editor in Data/Notepad2 is a real X window
# (xev, which logs every key it receives). One run of the program, started with a click on ">":
#  (a) a post opens in the browser; one second later the user presses Alt+S in the program's
#      window, and the editor comes forward on the schedule. Five and ten seconds after the open
#      the editor receives no key, the post is not submitted, and it is in Errors.db;
#  (b) started again, the next post goes to the browser as usual: submitted, its tab closed.
# Usage: test_focus.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xev >/dev/null || e2e_fail "xev is missing (scripts/install-deps.sh --test)"
source "$E2E_DIR/browser.sh"
browser_setup

e2e_start_x 1280 800
e2e_start_wm
browser_warm_up

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
# The editor: records its arguments and its id, then becomes an xev window logging each event.
editor_dir="$E2E_TMP/editor"
mkdir -p "$editor_dir" "$app/Data/Notepad2"
cat >"$app/Data/Notepad2/Notepad2" <<EOT
#!/bin/sh
printf '%s\n' "\$@" >'$editor_dir/args'
echo \$\$ >'$editor_dir/pid'
exec stdbuf -oL xev -name 'Notepad2 recorder' >'$editor_dir/xev.log' 2>&1
EOT
chmod +x "$app/Data/Notepad2/Notepad2"
# The editor is the program's child, not this script's: end it by the id it recorded.
end_editor() {
  local pid
  pid=$(cat "$editor_dir/pid" 2>/dev/null) || return 0
  kill -TERM "$pid" 2>/dev/null || true
}
focus_cleanup() {
  local rc=$?
  set +e
  end_editor
  (exit "$rc")
  browser_cleanup
}
trap focus_cleanup EXIT

e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

# A click on a button of the strip: the window brought forward, the left button pressed.
click_button() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_wait_for 5 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the program's window did not come forward"
  e2e_click_control "$wid" "$1"
}
click_button StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

p1='First post, opened while the user turns to the editor'
p2='Second post, with nobody in the way'
base=$(($(date +%s) + 1))
at() { date -d "@$((base + $1))" +%T; }
printf '%s --- %s\r\n' "$(at 3)" "$p1" >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

# (a) The post opens; a second later, Alt+S in the program's window.
now_ms() { date +%s%3N; }
expect_record opened "$p1" 15
opened_at=$(now_ms)
sleep 1
e2e_keys "$wid" alt+s
e2e_wait_for 10 test -s "$editor_dir/args" || e2e_fail "Alt+S started no editor"
[ "$(cat "$editor_dir/args")" = "$app/Data/Scheduled.db" ] || e2e_fail "the editor received: $(cat "$editor_dir/args")"
editor_window=$(e2e_wait_window_named 'Notepad2 recorder' 10) || e2e_fail "the editor showed no window"
e2e_wait_for 3 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$editor_window" ]' ||
  e2e_fail "the editor did not take the focus; $(xdotool getactivewindow getwindowname 2>/dev/null) has it"
e2e_log "the editor has the focus, $(($(now_ms) - opened_at)) ms after the open"

# Past the whole wait for the post's page (30 s), after which it is logged.
e2e_wait_for 40 eval '[ "$(now_ms)" -gt $((opened_at + 31500)) ]'
[ "$(xdotool getactivewindow 2>/dev/null)" = "$editor_window" ] || e2e_fail "the editor lost the focus meanwhile"
keys=$(grep -A2 '^KeyPress' "$editor_dir/xev.log" | grep -oE 'keysym 0x[0-9a-f]+, [A-Za-z_]+' || true)
[ -z "$keys" ] || e2e_fail "the editor received keys:$(printf '\n%s' "$keys")"
if logged "$(record posted "$p1")"; then e2e_fail "the first post was submitted"; fi
[ "$(cat "$app/Data/Errors.db" 2>/dev/null)" = "$p1"$'\t\r' ] ||
  e2e_fail "Errors.db holds: $(od -c "$app/Data/Errors.db" 2>/dev/null | head -5)"
e2e_log "no key reached the editor; the post is in Errors.db"
# The editor does log what it receives: a key typed into it now shows.
xdotool key --clearmodifiers x
e2e_wait_for 5 grep -q 'keysym 0x78, x)' "$editor_dir/xev.log" || e2e_fail "the editor logs no keys: the check above proves nothing"

# (b) Alt+S paused the scheduler; started again, the next post goes out through the browser.
click_button StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the second click on '>': $(e2e_bar_state "$wid")"
base=$(($(date +%s) + 1))
printf '%s --- %s\r\n' "$(at 3)" "$p2" >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"
expect_record opened "$p2" 15
expect_record posted "$p2" 10
# Closed: the window shows the tab before it again, the first post's, which nothing closed.
tab_closed() { sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p' "$titles" | uniq | tail -n2 |
  tr '\n' '|' | grep -q '^Posted - Chromium|Compose - First post'; }
e2e_wait_for 12 tab_closed ||
  e2e_fail "the second post's tab was not closed; titles:$(printf '\n%s' "$(cat "$titles")")"
[ "$(grep -c . "$app/Data/Errors.db")" -eq 1 ] || e2e_fail "Errors.db grew: $(cat "$app/Data/Errors.db")"
[ -z "$(grep -A2 '^KeyPress' "$editor_dir/xev.log" | grep -oE 'keysym 0x[0-9a-f]+, (Tab|Return|asciitilde|w)\)' || true)" ] ||
  e2e_fail "the editor received the second post's keys"
e2e_log "PASS"
