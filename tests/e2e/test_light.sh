#!/usr/bin/env bash
# The sweeping light on a real X server at 96 dpi: after a click on ">", every picture of the
# status bar shows one dark red square of 25 x 25 pixels on the bar's row, at an even column
# from 6 to 330 (its path: 90 to 4950 twips in steps of 30), the rest of the bar black and the
# window's grey around it, with nothing left behind where the light has been; the light moves,
# and after a click on "| |" it is gone and the bar is dark red.
# Usage: test_light.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

# The light's column in a picture of window WID, or "bad:" and what is wrong. The rows from 7
# to 33 of columns 0 to 359: the bar is 8..352 by 8..32 (120,120 twips, 5175 x 375).
light_column() {
  local shot="$E2E_TMP/light.png"
  import -window "$1" "$shot" 2>/dev/null || { echo "bad: no picture"; return; }
  convert "$shot" -crop 360x27+0+7 +repage -depth 8 txt:- | awk -F'[ ,:]+' '
    NR == 1 { next }
    { x = $1; y = $2 + 7; c = toupper($0); sub(/.*#/, "", c); c = substr(c, 1, 6); px[x, y] = c }
    END {
      left = -1
      for (x = 0; x < 360; x++) if (px[x, 20] == "800000") { left = x; break }
      if (left < 0) { print "bad: no light"; exit }
      for (y = 7; y <= 33; y++) for (x = 0; x < 360; x++) {
        inLight = x >= left && x < left + 25 && y >= 8 && y <= 32
        inBar = x >= 8 && x <= 352 && y >= 8 && y <= 32
        want = inLight ? "800000" : inBar ? "000000" : "E0E0E0"
        if (px[x, y] != want) { printf "bad: %s at %d,%d, expected %s (light at %d)\n", px[x, y], x, y, want, left; exit }
      }
      if (left < 6 || left > 330 || left % 2) { printf "bad: light at column %d\n", left; exit }
      print left
    }'
}

xdotool mousemove --window "$wid" 408 52 click 1
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "the bar does not show running"
columns=()
for i in $(seq 1 20); do
  col=$(light_column "$wid")
  case $col in bad:*) e2e_fail "picture $i: ${col#bad: }" ;; esac
  columns+=("$col")
  sleep 0.13
done
distinct=$(printf '%s\n' "${columns[@]}" | sort -u | grep -c .)
[ "$distinct" -ge 10 ] || e2e_fail "the light stood nearly still: ${columns[*]}"
e2e_log "light at columns ${columns[*]}"

xdotool mousemove --window "$wid" 376 52 click 1
xdotool mousemove 1270 790
e2e_wait_for 5 e2e_bar_is "$wid" paused || e2e_fail "the bar does not show paused"
e2e_log "PASS"
