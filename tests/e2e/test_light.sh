#!/usr/bin/env bash
# The sweeping light on a real X server at 96 dpi: after a click on ">", every picture of the
# status bar shows one dark red square of 25 x 25 pixels on the bar's row, at an even column
# from 6 to 330 (its path: 90 to 4950 twips in steps of 30), the rest of the bar black and the
# window's grey around it, with nothing left behind where the light has been; the light moves,
# sent to the tray it wakes the program no more, and back from the tray it shows and moves as
# before; after a click on "| |" it is gone and the bar is dark red.
# Usage: test_light.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

# The light's column in a picture of window WID, or "bad:" and what is wrong. The rows from one
# above the status bar to one below it, over the columns of the light's whole path, 0 to 359.
bar=$(e2e_control_rect StatusBarLabel)
light=$(e2e_control_rect LightLabel)
read -r bar_x bar_y bar_w bar_h <<<"$bar"
read -r _ _ light_size _ <<<"$light"
light_column() {
  local shot="$E2E_TMP/light.png"
  import -window "$1" "$shot" 2>/dev/null || { echo "bad: no picture"; return; }
  convert "$shot" -crop "360x$((bar_h + 2))+0+$((bar_y - 1))" +repage -depth 8 txt:- |
    awk -F'[ ,:]+' -v bx="$bar_x" -v by="$bar_y" -v bw="$bar_w" -v bh="$bar_h" -v size="$light_size" '
    NR == 1 { next }
    { x = $1; y = $2 + by - 1; c = toupper($0); sub(/.*#/, "", c); c = substr(c, 1, 6); px[x, y] = c }
    END {
      mid = by + int(bh / 2)
      left = -1
      for (x = 0; x < 360; x++) if (px[x, mid] == "800000") { left = x; break }
      if (left < 0) { print "bad: no light"; exit }
      for (y = by - 1; y <= by + bh; y++) for (x = 0; x < 360; x++) {
        inLight = x >= left && x < left + size && y >= by && y < by + bh
        inBar = x >= bx && x < bx + bw && y >= by && y < by + bh
        want = inLight ? "800000" : inBar ? "000000" : "E0E0E0"
        if (px[x, y] != want) { printf "bad: %s at %d,%d, expected %s (light at %d)\n", px[x, y], x, y, want, left; exit }
      }
      if (left < 6 || left > 330 || left % 2) { printf "bad: light at column %d\n", left; exit }
      print left
    }'
}

e2e_click_control "$wid" StartButton
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar does not show running"
# Twenty pictures, each with the light whole and alone on the bar, showing it moving.
expect_sweeping() {
  local i col columns=() distinct
  for i in $(seq 1 20); do
    col=$(light_column "$wid")
    case $col in bad:*) e2e_fail "$1, picture $i: ${col#bad: }" ;; esac
    columns+=("$col")
    sleep 0.13
  done
  distinct=$(printf '%s\n' "${columns[@]}" | sort -u | grep -c .)
  [ "$distinct" -ge 10 ] || e2e_fail "$1: the light stood nearly still: ${columns[*]}"
  e2e_log "$1: light at columns ${columns[*]}"
}
expect_sweeping "running"

# To the tray ("&Traybar"): while hidden the light's 64 steps a second are gone, so the program
# wakes a few times a second at most (the clock once a second, the scanner in its wake-up).
e2e_start_tray
left_normal() { ! e2e_shown_normal "$wid"; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_click_control "$wid" TrayButton
e2e_wait_for 3 left_normal || e2e_click_control "$wid" TrayButton
e2e_wait_for 10 e2e_hidden "$wid" || e2e_fail "the window is not hidden: $(e2e_wm_state "$wid")"
e2e_wait_for 10 e2e_icon_present || e2e_fail "no icon in trayer's panel"
sleep 0.5
before=$(e2e_context_switches "$E2E_APP_PID")
sleep 2
woken=$(($(e2e_context_switches "$E2E_APP_PID") - before))
e2e_log "in the tray: $woken context switches in 2 s"
[ "$woken" -le 30 ] || e2e_fail "the program woke $woken times in 2 s in the tray: the light still runs"

e2e_click_icon 1
e2e_wait_for 10 e2e_shown_normal "$wid" || e2e_fail "the icon did not bring the window back"
xdotool mousemove 1270 790
e2e_bar_is "$wid" running || e2e_fail "the bar does not show running after the tray"
expect_sweeping "back from the tray"

e2e_click_control "$wid" PauseButton
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "the bar does not show paused"
e2e_log "PASS"
