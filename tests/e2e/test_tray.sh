# "&Traybar" with and without a notification area: the window goes behind an icon in trayer's
# panel and comes back, in its normal state, on a left or a right click on the icon; without a
# tray host it is only minimised and stays reachable.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
e2e_start_x
e2e_start_wm

# A real click in the middle of "&Traybar".
# The window is brought forward first, as a user's click would find it: a click sent while the
# window manager is still mapping it after a restore reaches nothing.
# A click that reached nothing (the window still mapping under load) is made once more; the
# button is gone once the window hides or minimises, so a second click cannot press it twice.
left_normal() { ! e2e_shown_normal "$1"; }
press_traybar() {
  local try
  for try in 1 2; do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    e2e_click_control "$1" TrayButton
    e2e_wait_for 3 left_normal "$1" && return 0
    e2e_log "the click on Traybar changed nothing; once more"
  done
}

app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window did not show normally"

e2e_log "no tray host: the window is minimised and stays reachable"
press_traybar "$wid"
e2e_wait_for 10 e2e_wm_state_is "$wid" Iconic || e2e_fail "not minimised without a tray host: $(e2e_wm_state "$wid")"
sleep 0.5
e2e_wm_state_is "$wid" Iconic || e2e_fail "hidden without a tray host: $(e2e_wm_state "$wid")"
# What a taskbar does for a minimised window.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the minimised window could not be brought back"

e2e_start_tray
for button in 1 3; do
  e2e_log "tray host: Traybar, then mouse button $button on the icon"
  press_traybar "$wid"
  e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "the window is not hidden: $(e2e_wm_state "$wid"), $(e2e_map_state "$wid")"
  e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
  e2e_click_icon "$button"
  e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "button $button did not bring the window back: $(e2e_wm_state "$wid")"
  e2e_wait_for 10 e2e_icon_absent || e2e_fail "the icon stayed after button $button"
  xprop -id "$wid" _NET_WM_STATE | grep -q HIDDEN && e2e_fail "the window still counts as hidden"
done

e2e_log "a double click restores once and leaves the window shown"
press_traybar "$wid"
e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "the window is not hidden: $(e2e_wm_state "$wid"), $(e2e_map_state "$wid")"
e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
read -r w h x y <<<"$(e2e_icon_geometry)"
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click --repeat 2 --delay 80 1
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "a double click did not bring the window back"
e2e_wait_for 10 e2e_icon_absent || e2e_fail "the icon stayed after a double click"
sleep 1
e2e_shown_normal "$wid" || e2e_fail "the window did not stay shown after a double click"
kill -0 "$E2E_APP_PID" || e2e_fail "the program ended"
e2e_log "ok"
