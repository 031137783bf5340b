#!/usr/bin/env bash
# Builds the Windows program and its tests with mingw-w64 and runs them under Wine: the unit
# tests of the toolkit-independent code and of the Windows services as Windows executables,
# then the end-to-end tests of postclock.exe in a private X server (tests/wine/).
# Usage: scripts/test-windows.sh [--build-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh --test --windows
jobs=${POSTCLOCK_JOBS:-$(nproc)}
POSTCLOCK_JOBS=$jobs scripts/build-windows.sh -DPOSTCLOCK_WERROR=ON
cross=build-windows/cross
cmake --build "$cross" -j"$jobs" --target postclock_tests postclock_alloc_tests postclock_keylog postclock_record_args postclock_launcher \
  postclock_tooltips
[ "${1:-}" != --build-only ] || exit 0

# The unit tests in a fresh Wine prefix, with nothing of the user's Wine or home.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/postclock-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$tmp/wine" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
(
  export WINEPREFIX="$tmp/wine" HOME="$tmp/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine takes its code pages from the locale: C.UTF-8 gives English with ANSI code page 1252.
  export LC_ALL=C.UTF-8
  unset DISPLAY
  mkdir -p "$HOME"
  # wineboot once ended with status 53 here and said nothing (its output was thrown away), while
  # the same run passed again at once: three tries on a fresh prefix, and its words if all fail.
  for try in 1 2 3; do
    wineboot -i >"$tmp/wineboot.log" 2>&1 && wineserver -w && break
    [ "$try" -lt 3 ] || { cat "$tmp/wineboot.log" >&2; exit 1; }
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  done
  # Each simulated second reads the schedule through the Wine server: the day-long runs take
  # about 44 times as long as on Linux (NextPostTip.NamesNothingWithoutAPostWithinADay: 237 s
  # against 5.4 s), some 40 minutes together. They test only the shared logic, which the Linux
  # stages run twice; the Windows services have tests of their own here.
  day_long='LongRun.*:Cases/DatedLines.*:NextPostTip.NamesNothingWithoutAPostWithinADay'
  day_long+=':HiddenLight.NoStepWhileHidden*:ClockForms.AClockWithoutAmPm*:ClockForms.TheRepeatedHour*'
  echo "== postclock_tests.exe under Wine, all but the day-long simulated runs"
  wine "$cross/tests/postclock_tests.exe" --gtest_brief=1 --gtest_filter="-$day_long"
  echo "== postclock_alloc_tests.exe under Wine"
  wine "$cross/tests/postclock_alloc_tests.exe" --gtest_brief=1
  # A file-size limit makes the system write a log line in part, which nothing else here can
  # provoke. Only the test runs under it, its signal ignored; the Wine server, which saves the
  # registry, is started before and outside it.
  echo "== a line written in part, under a file-size limit"
  wineserver -w
  wineserver -p
  # Into a file: Wine's own services live on with the persistent server and would hold a pipe.
  (trap '' XFSZ; ulimit -f 64; POSTCLOCK_FILE_LIMIT=65536 wine "$cross/tests/postclock_tests.exe" \
    --gtest_filter=Win32TextFiles.ALineWrittenInPartIsTakenBack) >"$tmp/limited.log" 2>&1 ||
    { cat "$tmp/limited.log"; exit 1; }
  grep -q '^\[  PASSED  \] 1 test' "$tmp/limited.log" && ! grep -q SKIPPED "$tmp/limited.log" ||
    { cat "$tmp/limited.log"; echo "the test did not run under the limit"; exit 1; }
  wineserver -k
)

# The end-to-end tests, one at a time; each makes its own prefix and X server.
status=0
for script in tests/wine/test_*.sh; do
  echo "== $script"
  if ! bash "$script" build-windows/postclock.exe "$cross/tests"; then
    echo "FAILED: $script"
    status=1
  fi
done
exit "$status"
