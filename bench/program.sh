#!/usr/bin/env bash
# The real program in Xvfb under openbox, as a user runs it: start-up time to the mapped window,
# then DURATION seconds (default 60) running with a 1,000-line schedule that holds no due post,
# the light sweeping, DURATION seconds running in the tray, then DURATION seconds paused. Prints
# the program's CPU and wake-ups a second, the X server's CPU and the program's resident memory,
# each beside its target; then, as the yardsticks for the CPU figures, the same beats in a bare
# Xlib program (postclock_beat_floor) and in a Qt Widgets program that does nothing else
# (postclock_qt_beat_floor), measured the same way in the same X server.
# Usage: bench/program.sh PATH_TO_postclock PATH_TO_postclock_startup_probe PATH_TO_BENCH_FOLDER
# CPU is read from /proc: utime+stime (10 ms ticks) and the scheduler's run time of every
# thread (/proc/PID/task/*/schedstat, in ns), over the same window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib.sh"
usage="usage: $0 PATH_TO_postclock PATH_TO_postclock_startup_probe PATH_TO_BENCH_FOLDER"
probe=$(realpath "${2:?$usage}")
benches=$(realpath "${3:?$usage}")
e2e_setup "$(realpath "$1")"
duration=${DURATION:-60}
hz=$(getconf CLK_TCK)

# utime+stime of PID in clock ticks.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  awk '{print $12 + $13}' <<<"$stat"
}
# Time on a CPU of every thread of PID, in ns.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
now_ns() { date +%s%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Prints "PROGRAM% X% PROGRAM_TICKS% X_TICKS% WAKEUPS" over DURATION seconds for processes APP
# and X: CPU from schedstat and from utime+stime, and the program's context switches a second
# (every thread, voluntary and not: each is a wake-up of the program or a preemption of it).
measure() {
  local app=$1 x=$2 t0 a0 x0 an0 xn0 w0 t1 a1 x1 an1 xn1 w1
  t0=$(now_ns) a0=$(cpu_ticks "$app") x0=$(cpu_ticks "$x") an0=$(run_ns "$app") xn0=$(run_ns "$x")
  w0=$(e2e_context_switches "$app")
  sleep "$duration"
  t1=$(now_ns) a1=$(cpu_ticks "$app") x1=$(cpu_ticks "$x") an1=$(run_ns "$app") xn1=$(run_ns "$x")
  w1=$(e2e_context_switches "$app")
  awk -v t="$((t1 - t0))" -v an="$((an1 - an0))" -v xn="$((xn1 - xn0))" -v at="$((a1 - a0))" \
    -v xt="$((x1 - x0))" -v hz="$hz" -v w="$((w1 - w0))" 'BEGIN {
      printf "%.3f %.3f %.3f %.3f %.1f\n", 100 * an / t, 100 * xn / t, 100 * at / hz * 1e9 / t, 100 * xt / hz * 1e9 / t,
        w * 1e9 / t }'
}

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "MISSED") }'; }

e2e_start_x 1280 800
xpid=${E2E_PIDS[0]}
e2e_start_wm
app=$(e2e_app_folder)
# Times of the clock's form that never come (hours 24 to 29): every tick reads the whole file.
awk 'BEGIN { for (i = 0; i < 1000; i++)
  printf "%d:%02d:%02d --- Post number %d, a sentence of an ordinary length for a post #tag --- https://example.test/a/%d\r\n",
         24 + int(i / 3600) % 6, int(i / 60) % 60, i % 60, i, i }' >"$app/Data/Scheduled.db"

# Start-up: five starts, the program ended after each but the last.
starts=()
for i in 1 2 3 4 5; do
  read -r pid ms < <("$probe" "$app/postclock")
  e2e_track "$pid"
  starts+=("$ms")
  if [ "$i" -lt 5 ]; then
    kill -TERM "$pid"
    e2e_wait_for 10 eval "! e2e_running $pid" || e2e_fail "postclock $pid did not end"
    e2e_untrack "$pid"
  fi
done
E2E_APP_PID=$pid
startup_median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 2
rss_start=$(rss_kb "$E2E_APP_PID")

# Start; the pointer then leaves the window so that no button is hovered.
e2e_click_control "$wid" StartButton
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar does not show running"
sleep 2
load_running=$(load)
read -r run_app run_x run_app_t run_x_t run_wake < <(measure "$E2E_APP_PID" "$xpid")
rss_running=$(rss_kb "$E2E_APP_PID")
e2e_bar_is "$wid" running || e2e_fail "the bar stopped showing running"

# Running in the tray ("&Traybar"): the window withdrawn behind trayer's icon.
e2e_start_tray
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_click_control "$wid" TrayButton
xdotool mousemove 1270 790
e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "the window did not go to the tray"
sleep 2
load_tray=$(load)
read -r tray_app tray_x tray_app_t tray_x_t tray_wake < <(measure "$E2E_APP_PID" "$xpid")
e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
e2e_click_icon 1
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the icon did not bring the window back"
xdotool mousemove 1270 790
e2e_bar_is "$wid" running || e2e_fail "the bar does not show running after the tray"

# Pause.
e2e_click_control "$wid" PauseButton
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "the bar does not show paused"
sleep 2
load_paused=$(load)
read -r pause_app pause_x pause_app_t pause_x_t pause_wake < <(measure "$E2E_APP_PID" "$xpid")
rss_end=$(rss_kb "$E2E_APP_PID")

# A yardstick: "CPU X_CPU WAKEUPS" of PROGRAM keeping RATE beats a second (bare: with "fill",
# two X fills a beat on a mapped window; Qt: with "shown", its window shown), measured as the
# program was.
floor_of() {
  local pid floor program=$1
  shift
  "$benches/$program" "$@" &
  pid=$!
  e2e_track "$pid"
  sleep 2
  read -r floor < <(measure "$pid" "$xpid" | awk '{print $1, $2, $5}')
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  e2e_untrack "$pid"
  printf '%s\n' "$floor"
}
read -r floor_run floor_run_x floor_run_wake < <(floor_of postclock_beat_floor 64 fill)
read -r floor_wake floor_wake_x floor_wake_wake < <(floor_of postclock_beat_floor 64)
# In the tray as paused the program wakes once a second (the clock; the scanner ticks in its
# wake-up), so one bare beat a second serves both.
read -r floor_pause floor_pause_x floor_pause_wake < <(floor_of postclock_beat_floor 1)
read -r qt_run qt_run_x qt_run_wake < <(floor_of postclock_qt_beat_floor 64 shown)
read -r qt_fd qt_fd_x qt_fd_wake < <(floor_of postclock_qt_beat_floor 64 shown timerfd)
read -r qt_tray qt_tray_x qt_tray_wake < <(floor_of postclock_qt_beat_floor 1)
read -r qt_pause qt_pause_x qt_pause_wake < <(floor_of postclock_qt_beat_floor 1 shown)

printf '\nThe program in Xvfb, %s s per state; CPU in %% of one core (schedstat; utime+stime in brackets)\n' "$duration"
printf '%-44s %18s  %-10s %s\n' "figure" "value" "target" "verdict"
printf '%-44s %18s  %-10s %s\n' "start-up to mapped window (median of 5)" "${startup_median} ms" "<= 250 ms" \
  "$(verdict "$startup_median" 250)"
printf '%-44s %18s\n' "  the five starts" "$(printf '%s ' "${starts[@]}")ms"
printf '%-44s %18s  %-10s %s\n' "running, shown: program" "$run_app (${run_app_t})" "<= 0.5" "$(verdict "$run_app" 0.5)"
printf '%-44s %18s  %-10s %s\n' "running, shown: X server" "$run_x (${run_x_t})" "<= 0.3" "$(verdict "$run_x" 0.3)"
printf '%-44s %18s  %-10s %s\n' "running, shown: wake-ups a second" "$run_wake" "-" ""
printf '%-44s %18s\n' "  yardstick: 64 beats a second, 2 X fills each" "$floor_run / $floor_run_x"
printf '%-44s %18s\n' "  yardstick's wake-ups a second" "$floor_run_wake"
printf '%-44s %18s\n' "  yardstick: 64 bare wake-ups a second, no X" "$floor_wake / $floor_wake_x"
printf '%-44s %18s\n' "  yardstick: Qt, 64 beats a second, no paint" "$qt_run / $qt_run_x ($qt_run_wake a second)"
printf '%-44s %18s\n' "  the same, the beat from a timerfd" "$qt_fd / $qt_fd_x ($qt_fd_wake a second)"
printf '%-44s %18s  %-10s %s\n' "running in the tray: program" "$tray_app (${tray_app_t})" "<= 0.05" "$(verdict "$tray_app" 0.05)"
printf '%-44s %18s  %-10s %s\n' "running in the tray: X server" "$tray_x (${tray_x_t})" "-" ""
printf '%-44s %18s  %-10s %s\n' "running in the tray: wake-ups a second" "$tray_wake" "<= 3" "$(verdict "$tray_wake" 3)"
printf '%-44s %18s\n' "  yardstick: 1 bare wake-up a second" "$floor_pause ($floor_pause_wake a second)"
printf '%-44s %18s\n' "  yardstick: Qt, 1 beat a second, hidden" "$qt_tray ($qt_tray_wake a second)"
printf '%-44s %18s  %-10s %s\n' "paused: program" "$pause_app (${pause_app_t})" "-" ""
printf '%-44s %18s  %-10s %s\n' "paused: X server" "$pause_x (${pause_x_t})" "-" ""
printf '%-44s %18s  %-10s %s\n' "paused: wake-ups a second" "$pause_wake" "<= 3" "$(verdict "$pause_wake" 3)"
printf '%-44s %18s\n' "  yardstick: 1 bare wake-up a second" "$floor_pause ($floor_pause_wake a second)"
printf '%-44s %18s\n' "  yardstick: Qt, 1 beat a second, shown" "$qt_pause ($qt_pause_wake a second)"
printf '%-44s %18s  %-10s %s\n' "resident memory: started / running / end" "$rss_start / $rss_running / $rss_end kB" \
  "<= 32768" "$(verdict "$rss_end" 32768)"
printf 'load average: %s running shown, %s in the tray, %s paused; %s CPUs\n' "$load_running" "$load_tray" \
  "$load_paused" "$(nproc)"
