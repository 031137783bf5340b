#!/usr/bin/env bash
# postclock.exe under Wine: "&Traybar" puts an icon into the notification area (trayer's panel,
# where Wine docks its icons) and hides the window; a left click on the icon, and then a right
# click after a second "&Traybar", bring the window back and take the icon away.
# Usage: test_tray.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x
e2e_start_wm
e2e_start_tray
wine_boot

# Wine's icon inside trayer's panel: "WIDTH HEIGHT X Y" (absolute), nothing when absent.
icon_geometry() { e2e_icon_geometry explorer.exe; }
icon_present() { [ -n "$(icon_geometry)" ]; }
icon_absent() { [ -z "$(icon_geometry)" ]; }
map_state() { xwininfo -id "$1" 2>/dev/null | awk -F': ' '/Map State/ {print $2}'; }
shown() { [ "$(map_state "$1")" = IsViewable ]; }
hidden() { [ "$(map_state "$1")" = IsUnMapped ]; }

app=$(wine_app_folder)
wine_start_app "$app"
wid=$(wine_wait_window)
e2e_wait_for 10 shown "$wid" || e2e_fail "the window did not show"
read -r _ _ w0 h0 <<<"$(e2e_geometry "$wid")"

for button in 1 3; do
  e2e_log "Traybar, then mouse button $button on the icon"
  e2e_click_control "$wid" TrayButton
  e2e_wait_for 10 hidden "$wid" || e2e_fail "the window is not hidden: $(map_state "$wid")"
  e2e_wait_for 10 icon_present || e2e_fail "no icon in trayer's panel"
  read -r w h x y <<<"$(icon_geometry)"
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click "$button"
  e2e_wait_for 10 shown "$wid" || e2e_fail "button $button did not bring the window back"
  e2e_wait_for 10 icon_absent || e2e_fail "the icon stayed after button $button"
  read -r _ _ w1 h1 <<<"$(e2e_geometry "$wid")"
  [ "${w1}x${h1}" = "${w0}x${h0}" ] || e2e_fail "the window came back at ${w1}x$h1, not ${w0}x$h0"
done
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
e2e_log "ok"
