#!/usr/bin/env bash
# postclock.exe under Wine publishes a scheduled post: started with a click on ">", it hands the
# post's address, exactly as composed and encoded, to the browser registered for https (a recorder here,
# which shows a key-logging window as a browser shows its page); five seconds
# later the submit keys reach that window, and once Enter has retitled it as a submitted page
# shows its result, Ctrl+W five seconds after them; History.db says it was sent. A 141-character
# post due after it lands in Errors.db as one line ended by CR LF. A third post goes through a
# launcher registered for https, which starts the browser and ends.
# Usage: test_publish.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x
e2e_start_wm
wine_boot

keylog="$E2E_TMP/keys.log"
# It is then also the browser the program finds registered for https.
wine_record_browser "$keylog"

app=$(wine_app_folder)
wine_compose_url_ini "$app"
text='Caf'$'\xc3\xa9'' & friends: 100% #1 ~ a+b'
link='http://127.0.0.1:9/a?b=c&d'
long=$(printf 'x%.0s' $(seq 1 141))
due=$(wine_time_in 12)
late=$(wine_time_in 30)
third=$(wine_time_in 55)
printf '%s\r\n' "$due --- $text --- $link" "$late --- $long --- http://long.example/" \
  "$third --- Through a launcher --- http://127.0.0.1:9/l" >"$app/Data/Scheduled.db"

wine_start_app "$app"
wid=$(wine_wait_window)
e2e_log "window $wid; posts due at $due and $late"
e2e_click_control "$wid" StartButton

# The text and the link go into the address percent-encoded, byte for byte of their UTF-8.
encode() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode(), safe="-._~"))' "$1"; }
expected="open https://service.example/compose?url=$(encode "$link")&text=$(encode "$text")&via=postclock$(encode "$link")"
opened() { grep '^open ' "$keylog"; }
e2e_wait_for 25 opened >/dev/null || e2e_fail "no address reached the browser"
[ "$(opened)" = "$expected" ] || e2e_fail "the browser got '$(opened)', expected '$expected'"
e2e_log "the browser got the exact address"

# Tab, Enter and a typed tilde, then W with Control held: the key-downs and characters only.
submitted() {
  grep -E '^(down (09|0D|57)|char 007E)' "$keylog" | tr '\n' '|'
}
want='down 09|down 0D|char 007E|down 57 ctrl|'
e2e_wait_for 30 eval '[ "$(submitted)" = "$want" ]' ||
  e2e_fail "the key window got '$(submitted)', expected '$want'; log: $(tr '\n' ' ' <"$keylog")"
e2e_log "the submit keys and Ctrl+W reached the window that came forward"
history="$app/Data/History.db"
e2e_wait_for 10 grep -aqF $'\tsent\t'"$text"$'\t'"$link" "$history" ||
  e2e_fail "History.db does not say the post was sent: $(cat "$history" 2>&1)"

errors="$app/Data/Errors.db"
e2e_wait_for 40 test -s "$errors" || e2e_fail "the 141-character post did not reach Errors.db"
expected_line="$long"$'\t'"http://long.example/"$'\r\n'
[ "$(od -An -c "$errors")" = "$(printf '%s' "$expected_line" | od -An -c)" ] ||
  e2e_fail "Errors.db holds '$(od -c "$errors" | head -5)'"
[ "$(opened | grep -c .)" -eq 1 ] || e2e_fail "the long post was opened as well"

# A launcher registered for https, which starts the browser and ends: the browser's window,
# a program the registration does not name, takes the keys all the same.
keylog2="$E2E_TMP/keys-launched.log"
: >"$keylog2"
wine reg add 'HKCR\https\shell\open\command' /ve /f \
  /d "\"$(wine_path "$WINE_HELPERS/postclock_launcher.exe")\" \"$(wine_path "$keylog2")\" \"%1\"" >/dev/null 2>&1 ||
  e2e_fail "could not register the launcher for https"
submitted2() { grep -E '^(down (09|0D|57)|char 007E)' "$keylog2" | tr '\n' '|'; }
e2e_wait_for 60 grep -q '^open ' "$keylog2" || e2e_fail "the launcher did not hand the third post to the browser"
e2e_wait_for 30 eval '[ "$(submitted2)" = "$want" ]' ||
  e2e_fail "the launched browser's window got '$(submitted2)', expected '$want'; History.db: $(cat "$history")"
e2e_log "the keys reached the window of the browser the launcher started"
e2e_log "ok"
