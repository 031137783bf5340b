#!/usr/bin/env bash
# postclock.exe under Wine shows its window: the caption, the strip's client area of 6495 x 1110
# twips at 96 dpi (433 x 74 pixels), centred on the screen, and a resize by the user undone.
# Usage: test_window.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x 1280 800
e2e_start_wm
wine_boot

app=$(wine_app_folder)
wine_start_app "$app"
wid=$(wine_wait_window)
e2e_log "window $wid: $(xdotool getwindowname "$wid")"

size_is() { read -r _ _ w h <<<"$(e2e_geometry "$1")"; [ "$w $h" = "$2" ]; }
e2e_wait_for 10 size_is "$wid" "433 74" || e2e_fail "client area $(e2e_geometry "$wid"), not 433 x 74"
read -r x y w h <<<"$(e2e_geometry "$wid")"
# Centred: the client area's middle within the frame's few pixels of the screen's middle.
cx=$((x + w / 2)) cy=$((y + h / 2))
[ "${cx#-}" -ge 620 ] && [ "$cx" -le 660 ] && [ "$cy" -ge 380 ] && [ "$cy" -le 420 ] ||
  e2e_fail "not centred: client area at $x,$y"

xdotool windowsize "$wid" 700 300
sleep 1
e2e_wait_for 10 size_is "$wid" "433 74" || e2e_fail "a resize by the user stayed: $(e2e_geometry "$wid")"
e2e_log "ok"
