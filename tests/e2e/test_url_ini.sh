#!/usr/bin/env bash
# A Url.ini of one line and a missing one: the real program opens nothing, logs each post that
# falls due in Errors.db and History.db with the reason, and says once on standard error what is
# wrong with Url.ini. Two copies run side by side, one per application folder, with a browser
# handler that records every address it is given.
# Usage: test_url_ini.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

opened="$E2E_TMP/opened"
e2e_recording_opener "$opened"
e2e_start_x 1280 800
e2e_start_wm

one=$(e2e_app_folder)
printf 'https://127.0.0.1:9/compose?url=\r\n' >"$one/Data/Url.ini"
none=$(e2e_app_folder)
rm "$none/Data/Url.ini"

base=$(($(date +%s) + 12))
at() { date -d "@$((base + $1))" +%T; }
for app in "$one" "$none"; do
  rm -f "$app/Data/Errors.db" "$app/Data/History.db"
  printf '%s --- Hello World --- https://l.example/\r\n%s --- Second\r\n' "$(at 0)" "$(at 1)" >"$app/Data/Scheduled.db"
done

declare -A log
for app in "$one" "$none"; do
  e2e_start_app "$app"
  wid=$(e2e_wait_window "$E2E_APP_PID")
  log[$app]=$E2E_APP_LOG
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_click_control "$wid" StartButton
  e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after '>': $(e2e_bar_state "$wid")"
done
[ "$(date +%s)" -lt "$base" ] || e2e_fail "the programs took too long to start for the schedule"

expect_logged() {  # APP REASON
  local app=$1 reason=$2
  e2e_wait_for 15 eval "[ \"\$(grep -c '' '$app/Data/Errors.db' 2>/dev/null)\" = 2 ]" ||
    e2e_fail "$app: Errors.db: $(cat "$app/Data/Errors.db" 2>&1)"
  [ "$(cat "$app/Data/Errors.db")" = $'Hello World\thttps://l.example/\r\nSecond\t\r' ] ||
    e2e_fail "$app: Errors.db holds: $(cat -A "$app/Data/Errors.db")"
  e2e_wait_for 5 eval "[ \"\$(grep -c '' '$app/Data/History.db' 2>/dev/null)\" = 2 ]" ||
    e2e_fail "$app: History.db: $(cat "$app/Data/History.db" 2>&1)"
  grep -q "^$(date -d "@$base" +%F) [0-9:]*	not sent: Url.ini: $reason	Hello World	https://l.example/"$'\r$' \
    "$app/Data/History.db" || e2e_fail "$app: History.db holds: $(cat -A "$app/Data/History.db")"
  grep -q "	not sent: Url.ini: $reason	Second	"$'\r$' "$app/Data/History.db" ||
    e2e_fail "$app: History.db holds: $(cat -A "$app/Data/History.db")"
}
expect_logged "$one" "the second address part is missing"
expect_logged "$none" "the first address part is missing"
sleep 1
[ ! -s "$opened" ] || e2e_fail "addresses were opened: $(tr '\0' '\n' <"$opened")"
e2e_log "nothing opened, both posts logged in each folder with the reason"

# Standard error: what is wrong, once, naming the file.
said() { grep -c "^postclock: $1: $2: no post is opened" "${log[$3]}" || true; }
[ "$(said "$one/Data/Url.ini" "the second address part is missing" "$one")" -eq 1 ] ||
  e2e_fail "one-line Url.ini, standard error: $(cat "${log[$one]}")"
[ "$(said "$none/Data/Url.ini" "cannot be read (No such file or directory)" "$none")" -eq 1 ] ||
  e2e_fail "missing Url.ini, standard error: $(cat "${log[$none]}")"
for app in "$one" "$none"; do
  [ "$(grep -c 'Url.ini' "${log[$app]}")" -eq 1 ] || e2e_fail "Url.ini named more than once: $(cat "${log[$app]}")"
done
e2e_log "standard error names Url.ini once in each"
e2e_log "PASS"
