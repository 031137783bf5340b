#!/usr/bin/env bash
# Installs what building and testing Postclock needs on Debian 12.
# Usage: scripts/install-deps.sh [--test] [--windows] [--package] [--style]
#   --test     adds the end-to-end test tools, clang for the fuzz targets, Wine for the
#              Windows program's tests, and GNU time for the benchmark's peak memory
#   --windows  adds the mingw-w64 cross compiler and zip for scripts/build-windows.sh
#   --package  adds what scripts/build-deb.sh and its checks need (dpkg-shlibdeps, lintian,
#              appstreamcli)
#   --style    adds clang-format and clang-tidy for scripts/check-style.sh
set -euo pipefail
build_pkgs=(build-essential cmake pkg-config qt6-base-dev libgl-dev libxdo-dev libxtst-dev libx11-dev libxss-dev
            libwayland-dev libwayland-bin libxkbcommon-dev qt6-wayland
            libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-liberation xdg-utils file)
test_pkgs=(xvfb openbox trayer xdotool x11-utils xdg-utils imagemagick xclip chromium python3 wine wine64 locales
           clang libclang-rt-14-dev firefox-esr python3-xlib dbus-daemon dbus-session-bus-common at-spi2-core
           python3-dbus python3-gi weston xwayland time libglib2.0-bin sway swaylock wtype i3lock xsecurelock
           xscreensaver mutter)
windows_pkgs=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip)
package_pkgs=(dpkg-dev lintian appstream)
style_pkgs=(clang-format clang-tidy)
want=("${build_pkgs[@]}")
for arg in "$@"; do
  case "$arg" in
    --test) want+=("${test_pkgs[@]}") ;;
    --windows) want+=("${windows_pkgs[@]}") ;;
    --package) want+=("${package_pkgs[@]}") ;;
    --style) want+=("${style_pkgs[@]}") ;;
    *) echo "usage: $0 [--test] [--windows] [--package] [--style]" >&2; exit 2 ;;
  esac
done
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
