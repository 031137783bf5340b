#!/usr/bin/env bash
# postclock.exe under Wine at log-off: Wine's end of session (wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION, as Windows does at log-off and shut-down) while a post's
# page is open and its keys have not gone out. The program ends as when its window is closed:
# the post is logged as not sent in Errors.db and History.db, no key goes out, the tray icon
# goes. History.db cannot be written here (a folder stands in its place), and the program has
# no console: the lines it could not write are kept in %LOCALAPPDATA%\Postclock\Postclock.log.
# Then a post whose Enter went and whose page changed, the session ending before Ctrl+W is due:
# it counts as sent, as the watch would have decided a few seconds later, and nothing goes into
# Errors.db.
# Usage: test_session_end.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x
e2e_start_wm
e2e_start_tray
wine_boot

icon_present() { [ -n "$(e2e_icon_geometry explorer.exe)" ]; }
icon_absent() { [ -z "$(e2e_icon_geometry explorer.exe)" ]; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk -F': ' '/Map State/ {print $2}'; }
hidden() { [ "$(map_state "$1")" = IsUnMapped ]; }

keylog="$E2E_TMP/keys.log"
: >"$keylog"
wine reg add 'HKCR\https\shell\open\command' /ve /f \
  /d "\"$(wine_path "$WINE_HELPERS/postclock_keylog.exe")\" \"$(wine_path "$keylog")\" \"%1\"" >/dev/null 2>&1 ||
  e2e_fail "could not register the recording browser for https"

app=$(wine_app_folder)
wine_compose_url_ini "$app"
text='Logged at log-off'
link='http://127.0.0.1:9/off'
printf '' >"$app/Data/Scheduled.db"
rm -f "$app/Data/History.db"
mkdir "$app/Data/History.db"

# Started as Explorer starts it, without standard handles or a console to write to.
E2E_APP_LOG="$app.log"
wine start /wait /unix "$app/postclock.exe" >"$E2E_APP_LOG" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
wid=$(wine_wait_window)
e2e_click_control "$wid" StartButton
sleep 1
e2e_click_control "$wid" TrayButton
e2e_wait_for 10 hidden "$wid" || e2e_fail "Traybar did not hide the window"
e2e_wait_for 10 icon_present || e2e_fail "no icon in trayer's panel"
# Written once the scheduler runs, since a start under load can take longer than any lead.
due=$(wine_time_in 6)
printf '%s\r\n' "$due --- $text --- $link" >"$app/Data/Scheduled.db"
e2e_log "a post due at $due"

e2e_wait_for 30 grep -q '^open ' "$keylog" || e2e_fail "no address reached the browser"
# Within the five seconds before the keys.
wineboot --end-session >"$E2E_TMP/end.log" 2>&1 || e2e_log "wineboot --end-session: $(cat "$E2E_TMP/end.log")"
e2e_log "the session ended"
e2e_wait_exit "$E2E_APP_PID" 20 || e2e_fail "the program still runs after the end of the session"
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the program ended with status $E2E_EXIT_STATUS"
grep -qE '^down (09|0D)' "$keylog" && e2e_fail "keys went out: $(tr '\n' ' ' <"$keylog")"

errors="$app/Data/Errors.db"
[ "$(cat "$errors" 2>/dev/null)" = "$text"$'\t'"$link"$'\r' ] ||
  e2e_fail "Errors.db holds '$(od -c "$errors" 2>/dev/null | head -5)'"
kept=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Postclock/Postclock.log' | head -n1)
[ -n "$kept" ] || e2e_fail "no Postclock.log under the user's local application data: $(find "$WINEPREFIX/drive_c/users" -iname '*postclock*')"
grep -aqF "History.db: " "$kept" && grep -aF "not sent: the program ended"$'\t'"$text"$'\t'"$link" "$kept" >/dev/null ||
  e2e_fail "the post's History.db line is not in $kept: $(cat "$kept")"
e2e_log "kept: $(grep -aF 'the program ended' "$kept")"
e2e_wait_for 10 icon_absent || e2e_fail "the tray icon stayed after the end of the session"

e2e_log "the session ends between Enter and Ctrl+W"
: >"$keylog"
app=$(wine_app_folder)
wine_compose_url_ini "$app"
text='Sent before log-off'
printf '' >"$app/Data/Scheduled.db"
rm -f "$app/Data/History.db" "$app/Data/Errors.db"
E2E_APP_LOG="$app.log"
wine start /wait /unix "$app/postclock.exe" >"$E2E_APP_LOG" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
wid=$(wine_wait_window)
e2e_click_control "$wid" StartButton
sleep 1
due=$(wine_time_in 6)
printf '%s\r\n' "$due --- $text --- $link" >"$app/Data/Scheduled.db"
e2e_log "a post due at $due"
# Enter retitles the stand-in's window, as a submitted page shows its result.
e2e_wait_for 45 grep -q '^down 0D' "$keylog" || e2e_fail "Enter never went: $(tr '\n' ' ' <"$keylog")"
wineboot --end-session >"$E2E_TMP/end.log" 2>&1 || e2e_log "wineboot --end-session: $(cat "$E2E_TMP/end.log")"
e2e_wait_exit "$E2E_APP_PID" 20 || e2e_fail "the program still runs after the end of the session"
grep -q 'ctrl' "$keylog" && e2e_log "Ctrl+W went before the end"
history="$app/Data/History.db"
grep -aqF $'\tsent\t'"$text"$'\t'"$link" "$history" ||
  e2e_fail "History.db holds '$(cat "$history" 2>/dev/null)'"
[ ! -s "$app/Data/Errors.db" ] || e2e_fail "Errors.db holds '$(cat "$app/Data/Errors.db")'"
e2e_log "ok"
