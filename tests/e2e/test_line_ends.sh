#!/usr/bin/env bash
# A schedule saved as Linux editors save it, with a UTF-8 byte-order mark and line feeds alone,
# holding three posts one second apart: the real program opens all three, in order, and no
# address holds a line feed or the mark. The desktop's opener is a recording handler.
# Usage: test_line_ends.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

# The opener appends each address it receives, ended by a NUL, to one record.
opened="$E2E_TMP/opened"
e2e_recording_opener "$opened"

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
# Url.ini too with the mark and line feeds alone.
printf '\xEF\xBB\xBFhttp://127.0.0.1:9/compose?url=\n&via=\n' >"$app/Data/Url.ini"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

base=$(($(date +%s) + 2))
at() { date -d "@$((base + $1))" +%T; }
{
  printf '\xEF\xBB\xBF'
  printf '%s --- First post --- http://example.test/1\n' "$(at 1)"
  printf '%s --- Second post --- http://example.test/2\n' "$(at 33)"
  printf '%s --- Third post --- http://example.test/3\n' "$(at 66)"
} >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

# No browser window comes for the recorder, so each post holds the scheduler for the 30 s its
# page is waited for: the posts stand far enough apart for each to go out at its own second.
count() { tr -cd '\0' <"$opened" | wc -c; }
e2e_wait_for 100 eval '[ "$(count)" -ge 3 ]' || e2e_fail "$(count) of 3 posts opened: $(tr '\0' '\n' <"$opened")"
sleep 2
[ "$(count)" -eq 3 ] || e2e_fail "$(count) addresses opened, expected 3: $(tr '\0' '\n' <"$opened")"

expected=(First%20post Second%20post Third%20post)
i=0
while IFS= read -r -d '' address; do
  case $address in
    *$'\n'* | *$'\r'* | *%0A* | *%0D* | *%EF%BB%BF* | *$'\xEF\xBB\xBF'*)
      e2e_fail "address $((i + 1)) holds a line end or the mark: $address" ;;
  esac
  want="http://127.0.0.1:9/compose?url=http%3A%2F%2Fexample.test%2F$((i + 1))&text=${expected[i]}&via=http%3A%2F%2Fexample.test%2F$((i + 1))"
  [ "$address" = "$want" ] || e2e_fail "address $((i + 1)): '$address', expected '$want'"
  e2e_log "opened: $address"
  i=$((i + 1))
done <"$opened"
[ "$i" -eq 3 ] || e2e_fail "read $i addresses"
