#!/usr/bin/env bash
# Installs what is missing, builds, and runs every check, in stages that stop at the first
# failure, the quick ones first: the house style (scripts/check-style.sh); the build and the
# unit tests; the unit tests under AddressSanitizer and UBSan; the end-to-end tests in a real X
# server; the Debian package (built, checked by lintian, installed, started and removed); the
# Windows program with its tests under Wine (scripts/test-windows.sh); each fuzz target for
# 60 s. Each stage installs what it needs, so a fresh machine fails early too. Every stage
# prints its wall time as it ends, and a table of them closes the run.
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export POSTCLOCK_JOBS=$jobs

stage_style() {
  scripts/install-deps.sh --style --windows
  # Nobody steps through these builds in a debugger: line tables (-g1, also in the sanitizers'
  # build) serve a report's backtrace and compile a quarter faster than full debug information.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTCLOCK_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  scripts/check-style.sh format tidy-linux tidy-windows
}

stage_unit() {
  cmake --build build -j"$jobs"
  ctest --test-dir build -L unit -j"$jobs" --output-on-failure
}

# The sanitizers need neither the window nor the benchmarks: only the unit tests are built.
stage_sanitizers() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPOSTCLOCK_WERROR=ON -DPOSTCLOCK_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DPOSTCLOCK_GUI=OFF -DPOSTCLOCK_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan -L unit -j"$jobs" --output-on-failure
}

# Everything the unit stage left: the end-to-end tests, two at a time, of which at most one runs
# a browser or a compositor. A real browser on a busy machine can miss a test's deadline: a test
# that fails gets one more run, and both show. The tests mostly wait: beside them, at the lowest
# priority, the Windows program and its tests are cross-built for the windows stage, which
# builds again whatever this did not.
stage_end_to_end() {
  scripts/install-deps.sh --test
  POSTCLOCK_ICON_RENDERER=build/postclock_render_icons nice -n 19 scripts/test-windows.sh --build-only \
    >build/windows-prebuild.log 2>&1 &
  local prebuild=$! status=0
  ctest --test-dir build -LE unit -j2 --output-on-failure --repeat until-pass:2 || status=$?
  wait "$prebuild" || echo "the Windows cross-build beside the tests failed (build/windows-prebuild.log)"
  return "$status"
}

stage_package() {
  scripts/build-deb.sh
  tests/package/test_installed.sh build-deb/postclock_*_amd64.deb
}

# The icon renderer of the unit stage's build serves the cross-build too.
stage_windows() { POSTCLOCK_ICON_RENDERER=build/postclock_render_icons scripts/test-windows.sh; }

stage_fuzzing() { scripts/fuzz.sh 60; }

names=()
durations=()
results=()
print_table() {
  local i
  echo
  printf '%-14s %8s  %s\n' stage time result
  for i in "${!names[@]}"; do
    printf '%-14s %5d:%02d  %s\n' "${names[$i]}" $((durations[i] / 60)) $((durations[i] % 60)) "${results[$i]}"
  done
  printf '%-14s %5d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}

# A stage runs in a subshell of its own, so that `set -e` holds inside it, and the run ends
# with the first stage that fails.
stage() {
  local name=$1 start=$SECONDS status=0
  echo "=== $name"
  set +e
  (
    set -e
    "stage_$name"
  )
  status=$?
  set -e
  names+=("$name")
  durations+=($((SECONDS - start)))
  results+=("$([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)")")
  printf '=== %s: %s in %d:%02d\n' "$name" "${results[-1]}" $((durations[-1] / 60)) $((durations[-1] % 60))
  if [ "$status" -ne 0 ]; then
    print_table
    exit "$status"
  fi
}

SECONDS=0
for name in style unit sanitizers end_to_end package windows fuzzing; do
  stage "$name"
done
print_table
