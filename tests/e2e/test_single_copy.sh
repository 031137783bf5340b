#!/usr/bin/env bash
# One scheduler per data folder. A later start from the same folder brings the running copy's
# window forward, out of the tray or the taskbar, and ends by itself with status 0; two started
# at once leave one; a copy killed outright leaves its lock and socket behind, and the next start
# takes them over; a data folder where no lock can be made still runs, says so, and is guarded
# all the same. Whatever happens to the folder meanwhile, a later start finds the running copy:
# a folder the user could not write to at the first start and can at the second (an unprivileged
# user, since root writes anywhere), and a folder deleted and put back while the copy runs.
# Usage: test_single_copy.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
title=$(e2e_title_line)
[ -n "$title" ] || e2e_fail "no title line in the build's generated constants"

e2e_start_x
e2e_start_wm
e2e_start_tray
app=$(e2e_app_folder)

# The visible windows named with the title line, one id a line.
titled_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && echo "$id"
  done
  return 0
}
one_window() { [ "$(titled_windows | grep -c .)" -eq 1 ] && [ "$(titled_windows)" = "$1" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Starts the program of FOLDER once more and waits for it to end by itself with status 0.
start_again() {
  local folder=$1 label=$2 pid log="$E2E_TMP/again.$2.log"
  "$folder/postclock" >"$log" 2>&1 &
  pid=$!
  e2e_track "$pid"
  e2e_wait_exit "$pid" 15 || e2e_fail "$label: the later copy still runs after 15 s"
  [ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "$label: the later copy ended with status $E2E_EXIT_STATUS: $(cat "$log")"
  e2e_log "$label: the later copy ended with status 0"
}

# Another window in front, as a user's other work is.
xmessage -geometry +0+300 'other work' >/dev/null 2>&1 &
e2e_track $!
other=""
e2e_wait_for 10 eval 'other=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1); [ -n "$other" ]' ||
  e2e_fail "xmessage showed no window"
put_other_in_front() {
  xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
  e2e_wait_for 5 active_is "$other" || e2e_fail "the other window did not come forward"
}

e2e_start_app "$app"
first=$E2E_APP_PID
wid=$(e2e_wait_window "$first")
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window did not show normally"
[ -e "$app/Data/.postclock.lock" ] || e2e_fail "no lock file in the data folder"

e2e_log "shown behind another window"
put_other_in_front
start_again "$app" behind
e2e_wait_for 5 active_is "$wid" || e2e_fail "the window did not come forward; active: $(xdotool getactivewindow)"
one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"

e2e_log "in the tray"
e2e_click_control "$wid" TrayButton
e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "Traybar did not hide the window"
e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
start_again "$app" tray
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window stayed in the tray: $(e2e_wm_state "$wid")"
e2e_wait_for 10 e2e_icon_absent || e2e_fail "the icon stayed in the tray"
xprop -id "$wid" _NET_WM_STATE | grep -q HIDDEN && e2e_fail "the window still counts as hidden"
e2e_wait_for 5 active_is "$wid" || e2e_fail "the window out of the tray is not in front"
one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"

e2e_log "minimised by the window manager"
xdotool windowminimize --sync "$wid"
e2e_wait_for 10 e2e_wm_state_is "$wid" Iconic || e2e_fail "the window did not minimise"
start_again "$app" minimised
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window stayed minimised: $(e2e_wm_state "$wid")"
e2e_running "$first" || e2e_fail "the first copy ended"

e2e_log "closed: the lock goes with the copy"
e2e_close_window "$wid"
e2e_wait_exit "$first" 10 || e2e_fail "the program still runs after its window was closed"
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the first copy ended with status $E2E_EXIT_STATUS"
[ -e "$app/Data/.postclock.lock" ] && e2e_fail "the lock file stayed after a close"

e2e_log "two started at once"
"$app/postclock" >"$E2E_TMP/race.a.log" 2>&1 &
a=$!
e2e_track "$a"
"$app/postclock" >"$E2E_TMP/race.b.log" 2>&1 &
b=$!
e2e_track "$b"
e2e_wait_for 15 eval '! e2e_running "$a" || ! e2e_running "$b"' || e2e_fail "both copies of a race still run"
if e2e_running "$a"; then survivor=$a ended=$b; else survivor=$b ended=$a; fi
e2e_wait_exit "$ended" 1 || e2e_fail "the copy that lost the race did not end"
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the copy that lost the race ended with status $E2E_EXIT_STATUS"
wid=$(e2e_wait_window "$survivor")
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
sleep 1
e2e_running "$survivor" || e2e_fail "the copy that won the race ended"

e2e_log "killed outright: the next start takes the lock and the socket over"
kill -KILL "$survivor"
wait "$survivor" 2>/dev/null || true
e2e_untrack "$survivor"
[ -e "$app/Data/.postclock.lock" ] || e2e_fail "a killed copy left no lock behind, so nothing is tested"
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'postclock-*' | head -n1)
[ -n "$socket" ] || e2e_fail "a killed copy left no socket behind, so nothing is tested"
e2e_start_app "$app"
heir=$E2E_APP_PID
wid=$(e2e_wait_window "$heir")
start_again "$app" "after a crash"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
e2e_running "$heir" || e2e_fail "the copy that took over ended"

e2e_log "its socket replaced by a file of somebody's: left alone and said once; listened again once it is gone"
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'postclock-*' | head -n1)
[ -n "$socket" ] || e2e_fail "the running copy has no socket"
rm "$socket"
echo "somebody's file" >"$socket"
e2e_wait_for 5 grep -q "later starts cannot reach this copy" "$E2E_APP_LOG" ||
  e2e_fail "nothing said about the socket: $(cat "$E2E_APP_LOG")"
sleep 3
[ "$(grep -c "later starts cannot reach this copy" "$E2E_APP_LOG")" -eq 1 ] ||
  e2e_fail "said more than once: $(cat "$E2E_APP_LOG")"
[ "$(cat "$socket")" = "somebody's file" ] || e2e_fail "the file in the socket's place was touched"
rm "$socket"
e2e_wait_for 5 test -S "$socket" || e2e_fail "no socket again after the file went"
start_again "$app" "socket made again"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
kill -TERM "$heir"
e2e_wait_exit "$heir" 10 || e2e_fail "the copy that took over did not end on SIGTERM"

e2e_log "no lock can be made in the data folder"
bare=$(e2e_app_folder)
rm -rf "$bare/Data"
# Nothing beside the program, and the user's own data folder cannot be made: a file stands
# where a folder above it would be.
: >"$E2E_TMP/a-file"
nowhere="$E2E_TMP/a-file/share"
e2e_start_app "$bare" XDG_DATA_HOME="$nowhere"
wid=$(e2e_wait_window "$E2E_APP_PID")
grep -q "cannot make the lock file $nowhere/postclock/Data/.postclock.lock" "$E2E_APP_LOG" ||
  e2e_fail "nothing said about the lock: $(cat "$E2E_APP_LOG")"
XDG_DATA_HOME="$nowhere" start_again "$bare" "without a data folder"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
kill -TERM "$E2E_APP_PID"
e2e_wait_exit "$E2E_APP_PID" 10 || e2e_fail "the copy without a data folder did not end on SIGTERM"

e2e_log "the data folder deleted and put back while the program runs"
back=$(e2e_app_folder)
e2e_start_app "$back"
keeper=$E2E_APP_PID
wid=$(e2e_wait_window "$keeper")
e2e_wait_for 5 test -e "$back/Data/.postclock.lock" || e2e_fail "no lock file in the data folder"
rm -rf "$back/Data"
e2e_wait_for 10 grep -q "lock file $back/Data/.postclock.lock is gone" "$E2E_APP_LOG" ||
  e2e_fail "the running copy did not notice its lock file gone: $(cat "$E2E_APP_LOG")"
cp -R "$E2E_SAMPLE_DATA" "$back/Data"
# At once, before the running copy has made its lock file again.
start_again "$back" "folder put back"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
e2e_wait_for 10 test -e "$back/Data/.postclock.lock" || e2e_fail "the lock file was not made again"
start_again "$back" "lock made again"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
e2e_running "$keeper" || e2e_fail "the running copy ended"
kill -TERM "$keeper"
e2e_wait_exit "$keeper" 10 || e2e_fail "the running copy did not end on SIGTERM"

e2e_log "a data folder the user cannot write to at the first start, and can at the second"
# Root writes into any folder, so both copies run as an unprivileged user with a desktop of its own.
uid=65534
command -v setpriv >/dev/null || e2e_fail "setpriv is missing (util-linux)"
chmod 711 "$E2E_TMP"
ro=$(e2e_app_folder)
user_home="$E2E_TMP/user"
# Nothing beside the program, so the data folder is the user's own, which is there already.
rm -rf "$ro/Data"
data="$user_home/.local/share/postclock/Data"
mkdir -p "$user_home/runtime" "$user_home/.config" "$user_home/.local/share/postclock" "$user_home/.cache"
cp -R "$E2E_SAMPLE_DATA" "$data"
chmod 700 "$user_home/runtime"
chown -R "$uid:$uid" "$ro" "$user_home"
chmod 755 "$ro"
chmod 555 "$data"
as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups
  env HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" XDG_CONFIG_HOME="$user_home/.config"
  XDG_DATA_HOME="$user_home/.local/share" XDG_CACHE_HOME="$user_home/.cache")
E2E_APP_LOG="$ro.log"
"${as_user[@]}" "$ro/postclock" >"$E2E_APP_LOG" 2>&1 &
reader=$!
e2e_track "$reader"
wid=$(e2e_wait_window "$reader")
e2e_wait_for 5 grep -q "cannot make the lock file $data/.postclock.lock" "$E2E_APP_LOG" ||
  e2e_fail "nothing said about the lock in the read-only folder: $(cat "$E2E_APP_LOG")"
[ -e "$data/.postclock.lock" ] && e2e_fail "a lock file in a folder the user cannot write to"
chmod 755 "$data"
# At once, before the running copy has made its lock file in the folder.
log="$E2E_TMP/again.writable.log"
"${as_user[@]}" "$ro/postclock" >"$log" 2>&1 &
pid=$!
e2e_track "$pid"
e2e_wait_exit "$pid" 15 || e2e_fail "writable: the later copy still runs after 15 s"
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "writable: the later copy ended with status $E2E_EXIT_STATUS: $(cat "$log")"
e2e_wait_for 5 one_window "$wid" || e2e_fail "windows named with the title line: $(titled_windows | tr '\n' ' ')"
e2e_wait_for 10 test -e "$data/.postclock.lock" || e2e_fail "the lock file was not made once the folder was writable"
[ "$(stat -c %u "$data/.postclock.lock")" = "$uid" ] || e2e_fail "the lock file is not the user's"
e2e_running "$reader" || e2e_fail "the first copy ended"
e2e_log "ok"
