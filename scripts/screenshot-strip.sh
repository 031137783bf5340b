#!/usr/bin/env bash
# Takes a screenshot of the window with its title bar, at 96 dpi under Xvfb and openbox.
# Usage: scripts/screenshot-strip.sh [PATH_TO_postclock [OUTPUT.png [LOCALE]]]
#   defaults: build/postclock, docs/strip.png, C.UTF-8. A LOCALE such as ja_JP.UTF-8 is made with
#   localedef in a folder of the run's own, so that the clock shows its time format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib.sh"
e2e_setup "$(realpath "${1:-$root/build/postclock}")"
out=$(realpath -m "${2:-$root/docs/strip.png}")
locale=${3:-}
if [ -n "$locale" ] && [ "$locale" != C.UTF-8 ]; then
  mkdir -p "$E2E_TMP/locale"
  localedef -i "${locale%%.*}" -f UTF-8 "$E2E_TMP/locale/$locale" 2>"$E2E_TMP/localedef.log" ||
    e2e_fail "localedef $locale: $(cat "$E2E_TMP/localedef.log")"
  export LOCPATH="$E2E_TMP/locale" LC_ALL="$locale"
fi
e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 1.5  # framed, centred and the clock ticked
read -r x y w h < <(e2e_geometry "$wid" frame)
read -r _ _ cw ch < <(e2e_geometry "$wid")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
e2e_log "wrote $out (${w}x${h}, client area ${cw}x${ch}, LC_ALL=$LC_ALL)"
