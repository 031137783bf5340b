# The editor, help and home-page buttons of the real program: a recording editor in
# Data/Notepad2 receives the schedule or the log as its one argument (before anything was logged,
# a message says so instead), "&Scheduled" pauses
# first, and "&Help" and "&Connect" reach the desktop's opener with the help page and the home
# page; the keyboard focus starts on "&Connect". The application folder's path holds a space.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"


e2e_recording_opener

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
home_page=$(e2e_home_page "$app")
mv "$app" "$E2E_TMP/Post clock"
app="$E2E_TMP/Post clock"
e2e_write_recorder "$app/Data/Notepad2/Notepad2" editor

e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 0.5
e2e_bar_is "$wid" paused || e2e_fail "the bar is not dark red at start: $(e2e_bar_state "$wid")"

e2e_log "Enter at once: the focus starts on Connect, which opens the home page"
e2e_keys "$wid" Return
e2e_expect_args opener "$home_page"

e2e_log "> then Alt+S: paused, the editor on the schedule"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar did not turn black: $(e2e_bar_state "$wid")"
e2e_keys "$wid" alt+s
e2e_expect_args editor "$app/Data/Scheduled.db"
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "the bar did not turn dark red: $(e2e_bar_state "$wid")"

e2e_log "Alt+E before any post was logged: a message says so, no editor"
e2e_keys "$wid" alt+e
box=$(e2e_wait_window_named Postclock 10) || e2e_fail "no message for Errors without a log"
xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || true
e2e_wait_for 5 eval '! xdotool search --onlyvisible --name "^Postclock\$" >/dev/null 2>&1' || e2e_fail "the message did not close"
ls "$E2E_RECORDS" | grep -q '^editor-' && e2e_fail "the editor was started without a log"
e2e_log "Alt+E with a log: the editor on it"
printf 'Hello\thttp://l.example/\r\n' >"$app/Data/Errors.db"
e2e_keys "$wid" alt+e
e2e_expect_args editor "$app/Data/Errors.db"

e2e_log "Alt+H and Alt+C: the opener gets the help page and the home page"
e2e_keys "$wid" alt+h
got=$(e2e_take_record opener)
case $got in
  "$app/Data/help.htm" | "file://$app/Data/help.htm" | "file://${app// /%20}/Data/help.htm") ;;
  *) e2e_fail "the opener received '$got' for the help page" ;;
esac
e2e_log "the help page reached the opener as $got"
e2e_keys "$wid" alt+c
e2e_expect_args opener "$home_page"

ls "$E2E_RECORDS" | grep -q . && e2e_fail "more launches than presses: $(ls "$E2E_RECORDS")"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
e2e_log "ok"
