#!/usr/bin/env bash
# Every figure of the performance section in one run: builds the program and the benchmarks in
# build/ (or $BUILD; optimised, RelWithDebInfo unless already configured), then prints the scanner against grep -F -m1 on generated schedules,
# the peak memory of --check over a million lines (bench/check_memory.sh), and the real
# program's CPU, the X server's, resident memory and start-up time in Xvfb.
# Usage: bench/run.sh            (DURATION=SECONDS for each of the program's two states, default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target postclock postclock_scan_vs_grep postclock_startup_probe postclock_open_watch_cost \
  postclock_beat_floor postclock_qt_beat_floor >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -sr)"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "One scanner tick against grep -F -m1 on the same file (median CPU time; the due line last)"
scan_rc=0
"$build/bench/postclock_scan_vs_grep" || scan_rc=$?
bench/check_memory.sh "$build/postclock"
echo
"$build/bench/postclock_open_watch_cost"
bench/program.sh "$build/postclock" "$build/bench/postclock_startup_probe" "$build/bench"
exit "$scan_rc"
