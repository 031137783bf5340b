#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests (also under
# AddressSanitizer and UBSan), the end-to-end tests in a real X server, the Debian package
# (built, checked by lintian, installed, started and removed), the Windows program with its
# tests under Wine (scripts/test-windows.sh), and each fuzz target for 60 s.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test --windows --package
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTCLOCK_WERROR=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPOSTCLOCK_WERROR=ON -DPOSTCLOCK_SANITIZE=ON \
      -DPOSTCLOCK_GUI=OFF -DPOSTCLOCK_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -L unit --output-on-failure
ctest --test-dir build --output-on-failure
# The Debian package, and the installed program.
scripts/build-deb.sh
tests/package/test_installed.sh build-deb/postclock_*_amd64.deb
# The Windows program, cross-built, and its tests under Wine.
scripts/test-windows.sh
scripts/fuzz.sh 60
