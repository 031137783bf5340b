#!/usr/bin/env bash
# Checks the house style: every C++ file's layout against .clang-format, and every function's
# cognitive complexity against .clang-tidy. The Linux sources are checked through the compile
# database of the build in BUILD (configured here when it has none); the Windows-only sources
# through that of a mingw-w64 tree that is configured and never built (build-windows/tidy).
# Usage: scripts/check-style.sh [format|tidy-linux|tidy-windows]...   (all three by default)
#   BUILD=build, POSTCLOCK_JOBS=$(nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${POSTCLOCK_JOBS:-$(nproc)}
build=${BUILD:-build}

check_format() {
  local files=()
  mapfile -d '' files < <(find src tests bench fuzz packaging \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
  clang-format --dry-run --Werror "${files[@]}"
  echo "clang-format: ${#files[@]} files as .clang-format lays them out"
}

# The program's own sources a compile database names, one a line.
sources_of() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" | grep "^$root/src/" | sort -u; }

# clang-tidy over the files on standard input: fails on any error it reports.
tidy() {
  local db=$1 out status=0
  shift
  out=$(xargs -r -P"$jobs" -n4 clang-tidy -p "$db" --quiet "$@" 2>&1) || status=$?
  grep -Ev '^[0-9]+ warnings? generated\.$' <<<"$out" || true
  return "$status"
}

linux_db() {
  [ -f "$build/compile_commands.json" ] ||
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSTCLOCK_WERROR=ON >/dev/null
  # Headers the build generates, which some sources include.
  cmake --build "$build" --target postclock_generated_headers >/dev/null
}

check_tidy_linux() {
  linux_db
  local files
  files=$(sources_of "$build")
  tidy "$build" <<<"$files"
  echo "clang-tidy: $(grep -c . <<<"$files") Linux sources"
}

check_tidy_windows() {
  linux_db
  local db=build-windows/tidy
  mkdir -p "$db"
  # Only configured: the resource script is never compiled, so any file stands for the icon.
  : >"$db/unused.ico"
  cmake -S . -B "$db" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DPOSTCLOCK_BENCH=OFF -DPOSTCLOCK_ICON="$root/$db/unused.ico" >/dev/null
  # clang finds the mingw-w64 headers for the target but not the C++ library of its g++.
  local args=(--extra-arg-before=--target=x86_64-w64-mingw32 --extra-arg-before=-nostdinc++) dir
  while read -r dir; do
    args+=("--extra-arg-before=-isystem$dir")
  done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 | sed -n 's|^ \(/.*/c++[^ ]*\)$|\1|p')
  # What the Linux check has seen already is left out.
  local files
  files=$(comm -23 <(sources_of "$db") <(sources_of "$build"))
  tidy "$db" "${args[@]}" <<<"$files"
  echo "clang-tidy: $(grep -c . <<<"$files") Windows-only sources"
}

checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(format tidy-linux tidy-windows)
for check in "${checks[@]}"; do
  case "$check" in
    format) check_format ;;
    tidy-linux) check_tidy_linux ;;
    tidy-windows) check_tidy_windows ;;
    *) echo "usage: $0 [format|tidy-linux|tidy-windows]..." >&2; exit 2 ;;
  esac
done
