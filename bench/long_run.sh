#!/usr/bin/env bash
# The real program left running: MINUTES (default 10) in Xvfb with a post due every 20 seconds,
# opened through xdg-open by a recording handler. Checks that every post was opened once, in
# order, and prints the program's resident memory, open file descriptors and child processes
# each minute, then the first and the last. No browser comes forward, so each post is logged in
# Errors.db as not submitted after its address was opened; that is part of the run too.
# Usage: bench/long_run.sh PATH_TO_postclock [MINUTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib.sh"
e2e_setup "$(realpath "${1:?usage: $0 PATH_TO_postclock [MINUTES]}")"
minutes=${2:-10}
command -v xdg-open >/dev/null || e2e_fail "xdg-open is missing (scripts/install-deps.sh --test)"

opened="$E2E_TMP/opened"
e2e_recording_opener "$opened"
# The addresses one a line.
opened_lines() { tr '\0' '\n' <"$opened"; }

e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
printf 'https://service.example/compose?url=\r\n&via=postclock\r\n' >"$app/Data/Url.ini"
# A post every 20 s from 40 s after now, as long as the run lasts; times as the clock shows them.
first=$(($(date +%s) + 40))
posts=$((minutes * 3 - 2))
for ((k = 0; k < posts; k++)); do
  printf '%s --- Post %03d --- https://l.example/%d\r\n' "$(date -d "@$((first + 20 * k))" +%H:%M:%S)" "$k" "$k"
done >"$app/Data/Scheduled.db"

e2e_start_app "$app"
pid=$E2E_APP_PID
wid=$(e2e_wait_window "$pid")
e2e_click_control "$wid" StartButton
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar does not show running"

# Resident kB, open descriptors, children (running or not yet reaped) of the program.
sample() {
  printf '%s %s %s\n' "$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")" "$(ls "/proc/$pid/fd" | wc -l)" \
    "$(ps -o pid= --ppid "$pid" | wc -l)"
}
fd_targets() { for fd in /proc/"$pid"/fd/*; do readlink "$fd"; done | sed 's/:\[[0-9]*\]$//' | sort; }
fd_targets >"$E2E_TMP/fds.first"
printf '%-8s %10s %6s %9s %7s\n' minute "RSS kB" fds children opened
samples=()
end=$((SECONDS + minutes * 60))
for ((m = 0; m <= minutes; m++)); do
  e2e_running "$pid" || e2e_fail "the program ended"
  s=$(sample)
  samples+=("$s")
  printf '%-8s %10s %6s %9s %7s\n' "$m" $s "$(opened_lines | wc -l)"
  [ "$m" -lt "$minutes" ] && sleep $((end - (minutes - m - 1) * 60 - SECONDS))
done

expected=$(for ((k = 0; k < posts; k++)); do echo "Post%20$(printf %03d "$k")"; done)
got=$(opened_lines | sed -n 's/.*&text=\([^&]*\)&via=.*/\1/p')
read -r rss0 fd0 ch0 <<<"${samples[0]}"
read -r rssw fdw chw <<<"${samples[1]}"
read -r rss1 fd1 ch1 <<<"${samples[-1]}"
printf '\nfirst / after the first posts / last: resident %s / %s / %s kB, descriptors %s / %s / %s, children %s / %s / %s\n' \
  "$rss0" "$rssw" "$rss1" "$fd0" "$fdw" "$fd1" "$ch0" "$chw" "$ch1"
echo "descriptors opened since the start:"
diff "$E2E_TMP/fds.first" <(fd_targets) | sed -n 's/^> /  /p' || true
printf 'posts opened: %s of %s\n' "$(opened_lines | wc -l)" "$posts"
[ "$got" = "$expected" ] || e2e_fail "the opened posts differ from the schedule: $(diff <(echo "$expected") <(echo "$got") | head)"
# The first post opens what then stays open (the keyboard's display connection); flat after it.
[ "$fd1" -le "$fdw" ] || e2e_fail "descriptors grew"
[ "$ch1" -le "$ch0" ] || e2e_fail "children were left behind"
e2e_log "every post opened once, in order"
