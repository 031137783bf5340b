# The editor, help and home-page buttons of the real program: a recording editor in
# Data/Notepad2 receives the schedule or the log as its one argument, "&Scheduled" pauses
# first, and "&Help" and "&Connect" reach the desktop's opener with the help page and the home
# page; the keyboard focus starts on "&Connect". The application folder's path holds a space.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

home_page=$(sed -n 's/^POSTCLOCK_HOME_PAGE:[A-Z]*=//p' "$(dirname "$E2E_BINARY")/CMakeCache.txt")
[ -n "$home_page" ] || e2e_fail "no POSTCLOCK_HOME_PAGE in the build's CMakeCache.txt"

rec="$E2E_TMP/records"
mkdir -p "$rec"
# A program that records its arguments, each ended by a NUL, in a file of its own.
write_recorder() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<SCRIPT
#!/bin/sh
printf '%s\\0' "\$@" > '$rec/$2-'\$\$.part
mv '$rec/$2-'\$\$.part '$rec/$2-'\$\$
SCRIPT
  chmod +x "$1"
}
# Waits for the first record of KIND and prints its arguments one a line; then removes it.
take_record() {
  local kind=$1 file
  e2e_wait_for 10 eval "ls '$rec' | grep -q '^$kind-[0-9]*\$'" || e2e_fail "$kind received nothing"
  file=$(ls "$rec" | grep "^$kind-[0-9]*\$" | head -n1)
  tr '\0' '\n' <"$rec/$file"
  rm "$rec/$file"
}
expect_args() {  # KIND EXPECTED: one argument, exactly EXPECTED
  local kind=$1 expected=$2 got count
  got=$(take_record "$kind")
  count=$(printf '%s\n' "$got" | grep -c '' || true)
  [ "$count" -eq 1 ] || e2e_fail "$kind received $count arguments: $got"
  [ "$got" = "$expected" ] || e2e_fail "$kind received '$got', expected '$expected'"
}

# The desktop's opener: xdg-open sends web addresses and HTML files to a recording handler
# chosen in the XDG default-application settings.
write_recorder "$E2E_TMP/bin/opener" opener
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/recording-opener.desktop" <<EOT
[Desktop Entry]
Type=Application
Name=Recording opener
Exec=$E2E_TMP/bin/opener %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;
EOT
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOT
[Default Applications]
x-scheme-handler/http=recording-opener.desktop
x-scheme-handler/https=recording-opener.desktop
text/html=recording-opener.desktop
EOT

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
mv "$app" "$E2E_TMP/Post clock"
app="$E2E_TMP/Post clock"
write_recorder "$app/Data/Notepad2/Notepad2" editor

e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 0.5
e2e_bar_is "$wid" paused || e2e_fail "the bar is not dark red at start: $(e2e_bar_state "$wid")"

e2e_log "Enter at once: the focus starts on Connect, which opens the home page"
e2e_keys "$wid" Return
expect_args opener "$home_page"

e2e_log "> then Alt+S: paused, the editor on the schedule"
xdotool mousemove --window "$wid" 408 52 click 1  # ">" (5880, 600 twips)
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar did not turn black: $(e2e_bar_state "$wid")"
e2e_keys "$wid" alt+s
expect_args editor "$app/Data/Scheduled.db"
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "the bar did not turn dark red: $(e2e_bar_state "$wid")"

e2e_log "Alt+E: the editor on the log, which need not exist yet"
e2e_keys "$wid" alt+e
expect_args editor "$app/Data/Errors.db"

e2e_log "Alt+H and Alt+C: the opener gets the help page and the home page"
e2e_keys "$wid" alt+h
got=$(take_record opener)
case $got in
  "$app/Data/help.htm" | "file://$app/Data/help.htm" | "file://${app// /%20}/Data/help.htm") ;;
  *) e2e_fail "the opener received '$got' for the help page" ;;
esac
e2e_log "the help page reached the opener as $got"
e2e_keys "$wid" alt+c
expect_args opener "$home_page"

ls "$rec" | grep -q . && e2e_fail "more launches than presses: $(ls "$rec")"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
e2e_log "ok"
