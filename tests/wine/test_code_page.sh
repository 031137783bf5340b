#!/usr/bin/env bash
# postclock.exe under Wine in a Japanese locale (ANSI code page 932): a schedule saved in that
# code page, not UTF-8, is read a line at a time in the code page, so a post of 71 Japanese
# letters reaches the recording browser percent-encoded as the UTF-8 of those letters and
# counts 71, while one of 141 letters is logged as over 140; --check counts the same.
# Usage: test_code_page.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
command -v localedef >/dev/null && command -v iconv >/dev/null || e2e_fail "localedef and iconv are missing (locales)"
# The locale in a folder of the test's own, so nothing of the machine changes.
mkdir -p "$E2E_TMP/locale"
localedef -i ja_JP -f UTF-8 "$E2E_TMP/locale/ja_JP.UTF-8" 2>"$E2E_TMP/localedef.log" ||
  e2e_fail "localedef ja_JP.UTF-8: $(cat "$E2E_TMP/localedef.log")"
export LOCPATH="$E2E_TMP/locale" LC_ALL=ja_JP.UTF-8
e2e_start_x
e2e_start_wm
wine_boot

keylog="$E2E_TMP/keys.log"
wine_record_browser "$keylog"

app=$(wine_app_folder)
wine_compose_url_ini "$app"

run_exe() { wine_run_exe "$app" "$@"; }

# The clock's form in this locale, as --check names it for a time that never matches.
printf '25:00:00 --- x\r\n' >"$app/Data/Scheduled.db"
run_exe --check
example=$(sed -n 's/.*the clock shows times like \(.*\)$/\1/p' "$E2E_TMP/out" | tr -d '\r')
case "$example" in
  [0-9]:[0-5][0-9]:[0-5][0-9] | [12][0-9]:[0-5][0-9]:[0-5][0-9]) form='+%-H:%M:%S' ;;
  *) e2e_fail "the clock's form in ja_JP is '$example' ($(cat "$E2E_TMP/out"))" ;;
esac
at() { date -d "@$(($(date +%s) + $1))" "$form"; }

short=$(python3 -c 'print("テスト" * 23 + "です")')
long=$(python3 -c 'print("テスト" * 47)')
# The schedule as a Japanese Windows editor saves it by default.
schedule() {
  {
    printf '%s --- %s --- http://127.0.0.1:9/ja\r\n' "$1" "$long"
    printf '%s --- %s --- http://127.0.0.1:9/ja\r\n' "$2" "$short"
  } | iconv -f UTF-8 -t CP932 >"$app/Data/Scheduled.db"
}
schedule 1:00:00 1:00:02

run_exe --check
[ "$E2E_EXIT_STATUS" -eq 1 ] || e2e_fail "--check ended with $E2E_EXIT_STATUS: $(cat "$E2E_TMP/out")"
grep -q ':1: text of 141 characters, over 140' "$E2E_TMP/out" || e2e_fail "--check: $(cat "$E2E_TMP/out")"
! grep -q ':2: text of' "$E2E_TMP/out" || e2e_fail "--check counted the 71 letters wrong: $(cat "$E2E_TMP/out")"
grep -q ":2: bytes that are not UTF-8, read in the system's 8-bit code page" "$E2E_TMP/out" ||
  e2e_fail "--check did not name the code page line: $(cat "$E2E_TMP/out")"
e2e_log "--check counts 141 and 71 letters"

wine_start_app "$app"
wid=$(wine_wait_window)
e2e_click_control "$wid" StartButton
# Read afresh every second while the scheduler runs: the times count from now.
due=$(at 8)
schedule "$due" "$(at 10)"
e2e_log "window $wid; posts due from $due"

encode() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode(), safe="-._~"))' "$1"; }
link=$(encode 'http://127.0.0.1:9/ja')
expected="open https://service.example/compose?url=$link&text=$(encode "$short")&via=postclock$link"
opened() { grep '^open ' "$keylog"; }
e2e_wait_for 40 opened >/dev/null || e2e_fail "no address reached the browser; Errors.db: $(cat "$app/Data/Errors.db" 2>/dev/null)"
[ "$(opened)" = "$expected" ] || e2e_fail "the browser got '$(opened)', expected '$expected'"
e2e_log "the 71 letters reached the browser as their UTF-8"

errors="$app/Data/Errors.db"
e2e_wait_for 10 grep -q "^$long"$'\t' "$errors" || e2e_fail "the 141 letters are not in Errors.db: '$(cat "$errors" 2>/dev/null)'"
e2e_log "ok"
