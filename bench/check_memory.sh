#!/usr/bin/env bash
# postclock --check over a generated schedule of LINES lines (default 1,000,000; about 11 a second
# of the day, far more than can go out): peak resident memory from /usr/bin/time -v beside its
# target, and beside what the same run measures for wc -l and grep -c over the same file and for
# the program's own --check of an empty schedule. Also its time and how many lines it printed.
# Usage: bench/check_memory.sh PATH_TO_postclock
set -euo pipefail
program=$(realpath "${1:?usage: $0 PATH_TO_postclock}")
lines=${LINES_TO_CHECK:-1000000}
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: scripts/install-deps.sh --test installs it" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The times in the clock's 24-hour form of the C.UTF-8 locale, spread evenly over the day.
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) { s = int(i * 86400 / n);
  printf "%02d:%02d:%02d --- Post number %d, a sentence of an ordinary length for a post #tag --- https://example.test/a/%d\n",
         int(s / 3600), int(s / 60) % 60, s % 60, i, i } }' >"$tmp/Scheduled.db"
: >"$tmp/empty.db"

# Runs COMMAND... under /usr/bin/time -v, its output to $tmp/out; sets peak_kb, cpu (user and
# system seconds, less shaken by a loaded machine than the wall clock), seconds, status.
measure() {
  status=0
  LC_ALL=C.UTF-8 /usr/bin/time -v -o "$tmp/time" "$@" >"$tmp/out" 2>/dev/null || status=$?
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/time")
  cpu=$(awk -F': ' '/User time|System time/ {s += $2} END {printf "%.2f", s}' "$tmp/time")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$tmp/time")
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }

measure wc -l "$tmp/Scheduled.db"
wc_kb=$peak_kb wc_s=$cpu
measure grep -c . "$tmp/Scheduled.db"
grep_kb=$peak_kb grep_s=$cpu
measure "$program" --check "$tmp/empty.db"
empty_kb=$peak_kb empty_s=$cpu
measure "$program" --check "$tmp/Scheduled.db"
check_kb=$peak_kb check_s=$cpu check_wall=$seconds check_status=$status
printed=$(wc -l <"$tmp/out")
grouped=$(grep -c 'too many posts close together: lines' "$tmp/out" || true)

printf '\npostclock --check over %s generated lines (%s bytes)\n' "$lines" "$(stat -c %s "$tmp/Scheduled.db")"
printf '%-44s %18s  %-10s %s\n' "figure" "value" "target" "verdict"
printf '%-44s %18s  %-10s %s\n' "peak resident memory" "$(mb "$check_kb")" "<= 50 MB" \
  "$(awk -v k="$check_kb" 'BEGIN { print (k <= 50 * 1024 ? "met" : "MISSED") }')"
printf '%-44s %18s\n' "  its --check of an empty schedule" "$(mb "$empty_kb")"
printf '%-44s %18s\n' "  wc -l over the same file" "$(mb "$wc_kb")"
printf '%-44s %18s\n' "  grep -c . over the same file" "$(mb "$grep_kb")"
printf '%-44s %18s\n' "CPU time, user + system (wall clock)" "$check_s s ($check_wall s)"
printf '%-44s %18s\n' "  its --check of an empty schedule" "$empty_s s"
printf '%-44s %18s\n' "  wc -l / grep -c . over the same file" "$wc_s s / $grep_s s"
printf '%-44s %18s\n' "lines printed (runs of late lines grouped)" "$printed ($grouped)"
printf '%-44s %18s\n' "exit status" "$check_status"
