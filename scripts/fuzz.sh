#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), as many at
# once as there are cores, from the seeds in fuzz/corpus. What a run grows stays in build-fuzz/corpus/TARGET, a
# failing input is saved as build-fuzz/crash-TARGET-*, and the script then fails.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(key_notation post_address text_files schedule_line)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTCLOCK_FUZZ=ON \
  -DPOSTCLOCK_GUI=OFF -DPOSTCLOCK_BENCH=OFF -DPOSTCLOCK_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
# One target: its run, then its figures; on a failing input, the end of its log.
fuzz_one() {
  local t=$1
  mkdir -p "build-fuzz/corpus/$t"
  echo "fuzz_$t: ${seconds} s"
  # -rss_limit_mb keeps a runaway allocation a failure rather than a stalled machine.
  "build-fuzz/fuzz/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$t-" 2>"build-fuzz/fuzz_$t.log" ||
    { tail -n 40 "build-fuzz/fuzz_$t.log"; echo "fuzz_$t found a failing input"; return 1; }
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: .*corp' "build-fuzz/fuzz_$t.log" | tail -n 3
}

# As many targets at once as there are cores: each runs on one.
jobs=$(nproc)
failed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for t in "${batch[@]}"; do
    fuzz_one "$t" >"build-fuzz/fuzz_$t.out" 2>&1 &
    pids+=($!)
  done
  for j in "${!batch[@]}"; do
    wait "${pids[j]}" || failed=1
    cat "build-fuzz/fuzz_${batch[j]}.out"
  done
done
exit "$failed"
