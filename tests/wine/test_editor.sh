#!/usr/bin/env bash
# postclock.exe under Wine, in a folder whose path holds a space, starts the editor
# Data\Notepad2\Notepad2.exe (a recorder here) on "&Scheduled" (a click) and on "&Errors"
# (Alt+E, once a log exists; before, a message says there is none yet): each time the editor
# gets the file's full Windows path as its one argument.
# Usage: test_editor.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x
e2e_start_wm
wine_boot

app=$(wine_app_folder "My Posts")
mkdir -p "$app/Data/Notepad2"
cp "$WINE_HELPERS/postclock_record_args.exe" "$app/Data/Notepad2/Notepad2.exe"
args="$app/Data/Notepad2/Notepad2.exe.args"
wine_start_app "$app"
wid=$(wine_wait_window)
folder=$(wine_path "$app")
case "$folder" in *" "*) ;; *) e2e_fail "the test folder '$folder' holds no space" ;; esac

e2e_click_control "$wid" ScheduleButton
e2e_wait_for 15 test -s "$args" || e2e_fail "the editor was not started for the schedule"
expected="$folder\\Data\\Scheduled.db"
[ "$(cat "$args")" = "$expected" ] || e2e_fail "the editor got '$(cat "$args")', expected '$expected' alone"
e2e_log "the editor got the schedule's path as its one argument"

# Before any post was logged, Errors says so instead of starting an editor on no file.
: >"$args"
e2e_keys "$wid" alt+e
box=$(e2e_wait_window_named Postclock 15) || e2e_fail "Alt+E without a log showed no message"
xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || true
sleep 1
[ ! -s "$args" ] || e2e_fail "the editor was started without a log: '$(cat "$args")'"
e2e_log "Errors before any error: a message, no editor"

printf 'Hello\thttp://l.example/\r\n' >"$app/Data/Errors.db"
e2e_keys "$wid" alt+e
e2e_wait_for 15 test -s "$args" || e2e_fail "Alt+E did not start the editor for the log"
expected="$folder\\Data\\Errors.db"
[ "$(cat "$args")" = "$expected" ] || e2e_fail "the editor got '$(cat "$args")', expected '$expected' alone"
e2e_log "ok"
