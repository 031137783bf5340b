#!/usr/bin/env bash
# postclock --check from a terminal without a display: it names exactly the lines that will not
# go out as written, in the form PATH:LINE: message, and its exit status says whether there were
# any; a clean schedule passes quietly. No X server is started.
# Usage: test_check.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
unset DISPLAY XAUTHORITY

app=$(e2e_app_folder)
check() {  # FILE...: runs the check, output in $E2E_TMP/out and err, status in $status
  status=0
  timeout 30 "$app/postclock" --check "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
}

# The clock of the C.UTF-8 locale shows 09:05:00, not 9:05:00.
long='A text one character over the limit: '
while [ "${#long}" -lt 141 ]; do long+='x'; done
bad="$E2E_TMP/bad schedule.db"
{
  printf '09:05:00 --- Good --- http://example.test/1\n'
  printf '9:05:00 --- Wrong time form --- http://example.test/2\n'
  printf '\n'
  printf '14:00:00 --- %s --- http://example.test/3\n' "$long"
  printf '23:59:59 --- Also good --- http://example.test/4\n'
} >"$bad"
check "$bad"
[ "$status" -eq 1 ] || e2e_fail "a schedule with two bad lines: exit status $status, expected 1; stderr: $(cat "$E2E_TMP/err")"
[ ! -s "$E2E_TMP/err" ] || e2e_fail "unexpected stderr: $(cat "$E2E_TMP/err")"
named=$(sed -n "s|^$bad:\([0-9]*\): .*|\1|p" "$E2E_TMP/out" | sort -un | tr '\n' ' ')
[ "$named" = "2 4 " ] || e2e_fail "lines named: '$named', expected '2 4'; output:$(printf '\n%s' "$(cat "$E2E_TMP/out")")"
[ "$(grep -vc "^$bad:[24]: " "$E2E_TMP/out")" -eq 0 ] || e2e_fail "output lines not of the form PATH:LINE: message: $(cat "$E2E_TMP/out")"
grep -qF "$bad:2: time \"9:05:00\" never matches: the clock shows times like " "$E2E_TMP/out" ||
  e2e_fail "no wrong-time message for line 2: $(cat "$E2E_TMP/out")"
grep -qF "$bad:4: text of 141 characters" "$E2E_TMP/out" || e2e_fail "no over-long message for line 4: $(cat "$E2E_TMP/out")"
e2e_log "the two bad lines are named, exit 1"

clean="$E2E_TMP/clean.db"
printf '\xEF\xBB\xBF09:05:00 --- Good --- http://example.test/1\r\n23:59:59 --- Also good --- http://example.test/4' >"$clean"
check "$clean"
[ "$status" -eq 0 ] || e2e_fail "a clean schedule: exit status $status, expected 0; output: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
[ ! -s "$E2E_TMP/out" ] && [ ! -s "$E2E_TMP/err" ] || e2e_fail "a clean schedule printed: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
e2e_log "a clean schedule exits 0 quietly"

# Twenty posts in one second: six go out within its minute, the other fourteen are named once.
crowd="$E2E_TMP/crowd.db"
for i in $(seq 1 20); do printf '10:00:00 --- Post %d --- http://example.test/%d\n' "$i" "$i"; done >"$crowd"
printf '10:30:00 --- On its own --- http://example.test/21\n' >>"$crowd"
check "$crowd"
[ "$status" -eq 1 ] || e2e_fail "a crowded schedule: exit status $status, expected 1; stderr: $(cat "$E2E_TMP/err")"
[ "$(cat "$E2E_TMP/out")" = "$crowd:7: too many posts close together: lines 7 to 20 (14 posts) would each be more than a minute late and are logged instead (each post counts 11 s against those after it, however long its page takes)" ] ||
  e2e_fail "a crowded schedule printed: $(cat "$E2E_TMP/out")"
e2e_log "fourteen late lines are named in one line"

# Without a file: the program's own schedule and Url.ini, the sample ones here.
check
[ "$status" -eq 0 ] || e2e_fail "the sample data: exit status $status; output: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"

check "$E2E_TMP/no such file"
[ "$status" -eq 2 ] || e2e_fail "a missing file: exit status $status, expected 2"
grep -qF "$E2E_TMP/no such file: cannot be read" "$E2E_TMP/err" || e2e_fail "a missing file: stderr $(cat "$E2E_TMP/err")"

status=0
timeout 30 "$app/postclock" --no-such-option >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
[ "$status" -eq 2 ] && grep -q '^usage: postclock' "$E2E_TMP/err" && [ ! -s "$E2E_TMP/out" ] ||
  e2e_fail "an unknown option: exit status $status, stderr $(cat "$E2E_TMP/err")"
e2e_log "a missing file and an unknown option exit 2"
