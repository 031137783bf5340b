#!/usr/bin/env bash
# Texts as users type them, through the real program to the desktop's opener (a recording
# handler): a TAB inside a post goes out as %09; a line saved by a Windows editor in Windows-1252
# goes out with its curly quotes and dash; a no-break space before the link is trimmed, so the
# link goes out whole. No browser window comes for the recorder, so each post holds the scheduler
# for the 30 s its page is waited for: three posts 33 s apart, each at its own second.
# Usage: test_text_as_typed.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

opened="$E2E_TMP/opened"
e2e_recording_opener "$opened"

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
printf 'http://127.0.0.1:9/compose?url=\r\n&via=\r\n' >"$app/Data/Url.ini"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "status bar at start: $(e2e_bar_state "$wid")"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

base=$(($(date +%s) + 2))
at() { date -d "@$((base + $1))" +%T; }
{
  printf '%s --- one\ttwo --- http://example.test/1\r\n' "$(at 1)"
  # Windows-1252: 93 and 94 are the curly double quotes, 96 the en dash, 92 the apostrophe.
  printf '%s --- \x93Quoted\x94 \x96 it\x92s --- http://example.test/2\r\n' "$(at 33)"
  # U+00A0 in UTF-8 between the separator and the link.
  printf '%s --- Spaced --- \xC2\xA0http://example.test/3\r\n' "$(at 66)"
} >"$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

count() { tr -cd '\0' <"$opened" | wc -c; }
e2e_wait_for 100 eval '[ "$(count)" -ge 3 ]' || e2e_fail "$(count) of 3 posts opened: $(tr '\0' '\n' <"$opened")"
sleep 2
[ "$(count)" -eq 3 ] || e2e_fail "$(count) addresses opened, expected 3: $(tr '\0' '\n' <"$opened")"

texts=(one%09two %E2%80%9CQuoted%E2%80%9D%20%E2%80%93%20it%E2%80%99s Spaced)
i=0
while IFS= read -r -d '' address; do
  link="http%3A%2F%2Fexample.test%2F$((i + 1))"
  want="http://127.0.0.1:9/compose?url=$link&text=${texts[i]}&via=$link"
  [ "$address" = "$want" ] || e2e_fail "address $((i + 1)): '$address', expected '$want'"
  e2e_log "opened: $address"
  i=$((i + 1))
done <"$opened"
[ "$i" -eq 3 ] || e2e_fail "read $i addresses"
