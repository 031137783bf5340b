#!/usr/bin/env bash
# Cross-builds the Windows program on Debian with mingw-w64 and packs it:
#   build-windows/postclock.exe            one self-contained executable
#   build-windows/postclock-windows.zip    a folder "postclock" with the program and a fresh Data
#                                          folder (Url.ini, an empty Scheduled.db, help.htm)
# Usage: scripts/build-windows.sh [extra cmake options]
#   POSTCLOCK_ICON_RENDERER=path of a built postclock_render_icons, POSTCLOCK_JOBS=$(nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh --windows
jobs=${POSTCLOCK_JOBS:-$(nproc)}

# The icon comes from the project's own drawing, which needs Qt on this machine; a renderer
# already built elsewhere (POSTCLOCK_ICON_RENDERER) saves a host tree of its own.
renderer=${POSTCLOCK_ICON_RENDERER:-}
if [ -z "$renderer" ]; then
  cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=Release -DPOSTCLOCK_BENCH=OFF >/dev/null
  cmake --build build-windows/host -j"$jobs" --target postclock_render_icons
  renderer=build-windows/host/postclock_render_icons
fi
"$renderer" --ico build-windows/postclock.ico

cmake -S . -B build-windows/cross -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DPOSTCLOCK_BENCH=OFF -DPOSTCLOCK_ICON="$root/build-windows/postclock.ico" "$@"
cmake --build build-windows/cross -j"$jobs" --target postclock
x86_64-w64-mingw32-strip -o build-windows/postclock.exe build-windows/cross/postclock.exe

# Only DLLs that come with Windows: no C++ runtime, no pthreads library beside the program.
allowed='^(KERNEL32|USER32|GDI32|SHELL32|SHLWAPI|COMCTL32|ADVAPI32|msvcrt|ole32|OLEAUT32|api-ms-win-crt-[a-z0-9-]+)\.dll$'
bad=$(x86_64-w64-mingw32-objdump -p build-windows/postclock.exe | sed -n 's/^\s*DLL Name: //p' | grep -Eiv "$allowed" || true)
if [ -n "$bad" ]; then
  echo "postclock.exe imports DLLs that Windows does not ship: $bad" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/postclock/Data"
cp build-windows/postclock.exe "$stage/postclock/"
cp Data/Url.ini "$stage/postclock/Data/"
# One help page for both systems: the Linux passages are marked, each followed by the Windows one
# in a comment that a browser on Linux does not show.
perl -0pe 's/<!--linux-->.*?<!--\/linux-->//gs; s/<!--windows:(.*?)-->/$1/gs' Data/help.htm >"$stage/postclock/Data/help.htm"
if grep -nE '~/|\.local|package manager|terminal|Notepad2/|<!--(linux|windows)' "$stage/postclock/Data/help.htm" >&2; then
  echo "the Windows help page still speaks of Linux (above)" >&2
  exit 1
fi
: >"$stage/postclock/Data/Scheduled.db"
rm -f build-windows/postclock-windows.zip
(cd "$stage" && zip -q -r -X "$root/build-windows/postclock-windows.zip" postclock)
echo "built build-windows/postclock.exe and build-windows/postclock-windows.zip"
