#!/usr/bin/env bash
# The window on a real X server at 96 dpi under openbox: one window named with the title line,
# a client area of 433 x 74 pixels that resists resizing, centred on the screen, a clock box
# that shows the local time and moves on, and a close that ends the program with status 0.
# Usage: test_window.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

# The title line is a build constant; the build folder holds the header it was compiled from.
constants="$(dirname "$E2E_BINARY")/generated/BuildConstants.h"
title=$(sed -n 's/.*kTitleLine\[\] = "\(.*\)";.*/\1/p' "$constants" 2>/dev/null)
[ -n "$title" ] || e2e_fail "no title line in $constants"

e2e_start_x 1280 800
e2e_start_wm
app=$(e2e_app_folder)
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")

# One window, named with the title line.
name=$(xdotool getwindowname "$wid")
[ "$name" = "$title" ] || e2e_fail "window name '$name', expected '$title'"
named=$(e2e_wait_window_named "$title" 5) || e2e_fail "no visible window named '$title'"
[ "$named" = "$wid" ] || e2e_fail "the window named '$title' is $named, not the program's $wid"
count=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
  [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && echo "$id"
done | grep -c .) || true
[ "$count" -eq 1 ] || e2e_fail "$count windows named '$title'"

# The client area at 96 dpi: 6495 x 1110 twips at 15 twips a pixel.
client_size() { e2e_geometry "$wid" | awk '{print $3 "x" $4}'; }
size=$(client_size)
[ "$size" = 433x74 ] || e2e_fail "client area $size, expected 433x74"

# Centred: the frame's middle on the screen's middle, to the pixel. The window manager frames
# the window after it is mapped, so the program may move it once more just after.
read -r screen_w screen_h < <(e2e_screen_size)
centred() {
  local x y w h
  read -r x y w h < <(e2e_geometry "$wid" frame)
  local dx=$((2 * x + w - screen_w)) dy=$((2 * y + h - screen_h))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
e2e_wait_for 5 centred || e2e_fail "frame at $(e2e_geometry "$wid" frame) is not centred on ${screen_w}x${screen_h}"
[ "$(e2e_geometry "$wid" frame | awk '{print $4}')" -gt 74 ] || e2e_fail "the window has no title bar"

# An attempt to resize it changes nothing.
for try in "700 300" "300 40" "433 200"; do
  read -r w h <<<"$try"
  xdotool windowsize "$wid" "$w" "$h"
  sleep 0.7
  size=$(client_size)
  [ "$size" = 433x74 ] || e2e_fail "client area $size after windowsize $w $h, expected 433x74"
done
centred || e2e_fail "the window moved when it was asked to resize: $(e2e_geometry "$wid" frame)"

# The clock box shows the local time of day: its selected text is the time text of a second no
# more than two seconds before the read.
clock_text() { date -d "@$1" +%X | sed 's/^ *//; s/ *$//; s/\./:/g'; }
read_clock() {
  local before after s text
  before=$(date +%s)
  text=$(e2e_select_text "$wid" ClockBox)
  after=$(date +%s)
  for ((s = after; s >= before - 2; s--)); do
    if [ "$(clock_text "$s")" = "$text" ]; then
      printf '%s %s\n' "$s" "$text"
      return 0
    fi
  done
  e2e_fail "clock box shows '$text'; the time was $(clock_text "$before") to $(clock_text "$after")"
}
read -r first_s first_text < <(read_clock) || exit 1
sleep 1.5
read -r second_s second_text < <(read_clock) || exit 1
[ "$second_s" -gt "$first_s" ] || e2e_fail "clock stood still: '$first_text' then '$second_text'"
e2e_log "clock read '$first_text' then '$second_text'"

# Closing the window as a user does ends the program with status 0.
e2e_close_window "$wid"
e2e_wait_exit "$E2E_APP_PID" 10 || e2e_fail "the program still runs after its window was closed"
[ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "the program ended with status $E2E_EXIT_STATUS"
e2e_log "PASS"
