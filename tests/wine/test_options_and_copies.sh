#!/usr/bin/env bash
# postclock.exe under Wine, from a command line: --version and --check print to the console they
# were started from and end with their status, without a window; a second start from the same
# folder brings the running copy's window back out of the notification area and ends with
# status 0, leaving one window, and so does a start through another spelling of the same folder
# (a subst drive, the 8.3 short name) or after the data folder was deleted and put back; a copy
# in another folder runs beside it.
# Usage: test_options_and_copies.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x
e2e_start_wm
e2e_start_tray
wine_boot

app=$(wine_app_folder)

run_exe() { wine_run_exe "$app" "$@"; }

run_exe --version
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "--version ended with $E2E_EXIT_STATUS"
grep -q '^postclock [0-9]' "$E2E_TMP/out" || e2e_fail "--version printed '$(cat "$E2E_TMP/out")'"

# A schedule with one time no clock shows; the path holds a space and a letter beyond ASCII.
dir="$E2E_TMP/my schedules é"
mkdir -p "$dir"
printf '%s --- Good --- http://example.test/1\r\n25:00:00 --- Never --- http://example.test/2\r\n' \
  "$(wine_time_in 3600)" >"$dir/Scheduled.db"
win=$(wine_path "$dir/Scheduled.db")
run_exe --check "$win"
[ "$E2E_EXIT_STATUS" -eq 1 ] || e2e_fail "--check of a bad schedule ended with $E2E_EXIT_STATUS: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
grep -qF "$win:2: time \"25:00:00\" never matches" "$E2E_TMP/out" ||
  e2e_fail "--check did not name line 2 of '$win': '$(cat "$E2E_TMP/out")'"
[ "$(grep -c . "$E2E_TMP/out")" -eq 1 ] || e2e_fail "--check named more than line 2: '$(cat "$E2E_TMP/out")'"
grep -q $'\r$' "$E2E_TMP/out" && ! grep -q $'[^\r]$' "$E2E_TMP/out" ||
  e2e_fail "--check into a file did not end its lines with CR LF: $(od -c "$E2E_TMP/out" | tail -n 3)"
run_exe '/?'
[ "$E2E_EXIT_STATUS" -eq 0 ] && grep -q '^usage: postclock' "$E2E_TMP/out" ||
  e2e_fail "/? ended with $E2E_EXIT_STATUS: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
! grep -nE '~/|\.local|/usr/' "$E2E_TMP/out" || e2e_fail "the help names Linux paths"
run_exe --check "$(wine_path "$E2E_TMP/no such file")"
[ "$E2E_EXIT_STATUS" -eq 2 ] || e2e_fail "--check of a missing file ended with $E2E_EXIT_STATUS"
grep -q 'cannot be read' "$E2E_TMP/err" || e2e_fail "--check of a missing file said '$(cat "$E2E_TMP/err")'"
run_exe --bogus
[ "$E2E_EXIT_STATUS" -eq 2 ] || e2e_fail "an unknown option ended with $E2E_EXIT_STATUS"
# Started as Explorer starts it (a shortcut with an option), without a console: the answer
# shows in a message box, and the status is the same.
wine start /wait /unix "$app/postclock.exe" --bogus >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
pid=$!
e2e_track "$pid"
box=$(e2e_wait_window_named Postclock 30) || e2e_fail "no message box for an unknown option without a console"
xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1 || true
e2e_wait_exit "$pid" 20 || e2e_fail "the program still runs after its message box was closed"
[ "$E2E_EXIT_STATUS" -eq 2 ] || e2e_fail "an unknown option from Explorer ended with $E2E_EXIT_STATUS"
e2e_log "options ok"

# One copy per data folder.
map_state() { xwininfo -id "$1" 2>/dev/null | awk -F': ' '/Map State/ {print $2}'; }
shown() { [ "$(map_state "$1")" = IsViewable ]; }
hidden() { [ "$(map_state "$1")" = IsUnMapped ]; }
titled() { xdotool search --name "^${WINE_TITLE}\$" 2>/dev/null | while read -r id; do shown "$id" && echo "$id"; done; }

wine_start_app "$app"
first=$E2E_APP_PID
wid=$(wine_wait_window)
e2e_wait_for 10 shown "$wid" || e2e_fail "the window did not show"
e2e_click_control "$wid" TrayButton
e2e_wait_for 10 hidden "$wid" || e2e_fail "Traybar did not hide the window"

run_exe
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the second start ended with $E2E_EXIT_STATUS: $(cat "$E2E_TMP/err")"
e2e_wait_for 10 shown "$wid" || e2e_fail "the second start did not bring the window back"
[ "$(titled | grep -c .)" -eq 1 ] || e2e_fail "$(titled | grep -c .) windows after the second start"
kill -0 "$first" || e2e_fail "the first copy ended"

# Runs the program at the Windows path EXE with no argument, and waits for it to end.
start_as() {
  local pid
  wine "$1" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  pid=$!
  e2e_track "$pid"
  e2e_wait_exit "$pid" 30 || e2e_fail "postclock.exe started as $1 still runs after 30 s"
}
# A drive letter for the application folder, as subst makes one (Wine keeps drives as links in
# the prefix), and the folder's 8.3 short name.
short=$(winepath -s "$app/postclock.exe" 2>/dev/null)
[ -n "$short" ] || e2e_fail "no 8.3 name for the application folder"
short="Z:${short//\//\\}"
[ "$short" != "$(wine_path "$app/postclock.exe")" ] || e2e_fail "the 8.3 name is the long one: '$short'"
ln -s "$app" "$WINEPREFIX/dosdevices/p:"
# With the window in the tray, a start as EXE ends with status 0 and brings it back, one window;
# WHAT names the start in the messages.
expect_forwarded() {
  local exe=$1 what=$2
  e2e_click_control "$wid" TrayButton
  e2e_wait_for 10 hidden "$wid" || e2e_fail "Traybar did not hide the window"
  start_as "$exe"
  [ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "$what ended with $E2E_EXIT_STATUS: $(cat "$E2E_TMP/err")"
  e2e_wait_for 10 shown "$wid" || e2e_fail "$what did not bring the window back"
  [ "$(titled | grep -c .)" -eq 1 ] || e2e_fail "$(titled | grep -c .) windows after $what"
  e2e_log "$what brought the running copy forward"
}
for exe in 'P:\postclock.exe' "$short"; do
  expect_forwarded "$exe" "the start as $exe"
done
kill -0 "$first" || e2e_fail "the first copy ended"

# The data folder deleted and put back from a copy while the program runs: a new folder with
# the same path, no lock file in it. Started as the first copy was: without the P: drive, which
# Wine would otherwise name the folder by.
rm -f "$WINEPREFIX/dosdevices/p:"
cp -a "$app/Data" "$E2E_TMP/Data.saved"
rm -f "$E2E_TMP/Data.saved/.postclock.lock"
rm -rf "$app/Data"
mv "$E2E_TMP/Data.saved" "$app/Data"
expect_forwarded "$app/postclock.exe" "the start after Data was deleted and put back"
kill -0 "$first" || e2e_fail "the first copy ended"

# Moved away and copied back, then started through spellings that neither name the new folder's
# identity nor, but for the 8.3 name, its path: the running copy makes its lock again.
mv "$app/Data" "$E2E_TMP/Data.moved"
cp -a "$E2E_TMP/Data.moved" "$app/Data"
rm -f "$app/Data/.postclock.lock"
rm -rf "$E2E_TMP/Data.moved"
e2e_wait_for 10 test -e "$app/Data/.postclock.lock" || e2e_fail "the running copy did not make its lock again"
short=$(winepath -s "$app/postclock.exe" 2>/dev/null)
short="Z:${short//\//\\}"
expect_forwarded "$short" "the start as $short after Data was replaced"
ln -s "$app" "$WINEPREFIX/dosdevices/p:"
expect_forwarded 'P:\postclock.exe' "the start as P: after Data was replaced"
rm -f "$WINEPREFIX/dosdevices/p:"
kill -0 "$first" || e2e_fail "the first copy ended"

other=$(wine_app_folder other)
wine_start_app "$other"
e2e_wait_for 20 eval '[ "$(titled | grep -c .)" -eq 2 ]' || e2e_fail "a copy in another folder did not run beside the first"
e2e_log "ok"
