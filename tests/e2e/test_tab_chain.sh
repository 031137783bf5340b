#!/usr/bin/env bash
# The keyboard focus reaches only what can be seen: Tab pressed from "| |" goes through ">", the
# clock box, "&Connect", "&Help", "&Scheduled", "&Errors", "&Traybar" and back to "| |", and
# Enter at each of them does what that control does; never does it reach the working controls
# below the strip, whose Enter would log an empty post or open the last one again.
# Usage: test_tab_chain.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

e2e_recording_opener

e2e_start_x
e2e_start_wm
app=$(e2e_app_folder)
home_page=$(e2e_home_page "$app")
e2e_write_recorder "$app/Data/Notepad2/Notepad2" editor
# A log from before, for "&Errors" to open.
log='Earlier	http://l.example/'
printf '%s\r\n' "$log" >"$app/Data/Errors.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the window did not show normally"

# Nothing came of a press: no launch, the bar still paused, the window still shown.
nothing_happened() {
  sleep 1
  ls "$E2E_RECORDS" 2>/dev/null | grep -q . && e2e_fail "$1: launched $(ls "$E2E_RECORDS")"
  e2e_bar_is "$wid" paused || e2e_fail "$1: the bar shows $(e2e_bar_state "$wid")"
  e2e_shown_normal "$wid" || e2e_fail "$1: the window is $(e2e_wm_state "$wid")"
}

for tabs in 1 2 3 4 5 6 7 8 9; do
  # A click on "| |" pauses and puts the focus there.
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  e2e_click_control "$wid" PauseButton
  e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "'| |' did not pause"
  keys=()
  for ((i = 0; i < tabs; i++)); do keys+=(Tab); done
  e2e_keys "$wid" "${keys[@]}" Return
  case $tabs in
    1 | 9)
      e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "$tabs Tab: Enter did not reach '>'"
      ;;
    2) nothing_happened "$tabs Tab, the clock box" ;;
    3) e2e_expect_args opener "$home_page" ;;
    4)
      got=$(e2e_take_record opener)
      case $got in
        "$app/Data/help.htm" | "file://$app/Data/help.htm") ;;
        *) e2e_fail "$tabs Tab: the opener received '$got', not the help page" ;;
      esac
      ;;
    5) e2e_expect_args editor "$app/Data/Scheduled.db" ;;
    6) e2e_expect_args editor "$app/Data/Errors.db" ;;
    7)
      e2e_wait_for 5 e2e_wm_state_is "$wid" Iconic || e2e_fail "$tabs Tab: Enter did not reach '&Traybar'"
      xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
      e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the minimised window could not be brought back"
      ;;
    8) nothing_happened "$tabs Tab, back on '| |'" ;;
  esac
  e2e_log "$tabs Tab from '| |', then Enter: as expected"
done

ls "$E2E_RECORDS" 2>/dev/null | grep -q . && e2e_fail "more launches than presses: $(ls "$E2E_RECORDS")"
[ "$(cat "$app/Data/Errors.db")" = "$log"$'\r' ] || e2e_fail "Errors.db was written: $(cat "$app/Data/Errors.db")"
e2e_running "$E2E_APP_PID" || e2e_fail "the program ended"
e2e_log "ok"
