#!/usr/bin/env bash
# Takes docs/strip.png: the window with its title bar, at 96 dpi under Xvfb and openbox.
# Usage: scripts/screenshot-strip.sh [PATH_TO_postclock]   (default: build/postclock)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib.sh"
e2e_setup "$(realpath "${1:-$root/build/postclock}")"
e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
sleep 1.5  # framed, centred and the clock ticked
read -r x y w h < <(e2e_geometry "$wid" frame)
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$root/docs/strip.png"
e2e_log "wrote docs/strip.png (${w}x${h})"
