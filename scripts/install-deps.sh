#!/usr/bin/env bash
# Installs what building and testing Postclock needs on Debian 12.
# Usage: scripts/install-deps.sh [--test]   (--test adds the end-to-end test tools and clang
# for the fuzz targets)
set -euo pipefail
build_pkgs=(build-essential cmake pkg-config qt6-base-dev libgl-dev libxdo-dev libxtst-dev libx11-dev
            libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-liberation xdg-utils file)
test_pkgs=(xvfb openbox trayer xdotool x11-utils xdg-utils imagemagick xclip chromium python3
           clang libclang-rt-14-dev)
want=("${build_pkgs[@]}")
[ "${1:-}" = "--test" ] && want+=("${test_pkgs[@]}")
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
