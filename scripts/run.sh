#!/usr/bin/env bash
# Installs what is missing, builds, and starts Postclock from the build folder
# (its data folder is build/Data).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target postclock
exec build/postclock "$@"
