#!/usr/bin/env bash
# postclock.exe under Wine shows its window: the caption, the strip's client area of 6495 x 1110
# twips at 96 dpi (433 x 74 pixels), centred on the screen, and a resize by the user undone;
# the mouse resting on the status bar shows its tooltip, which names a Url.ini with one part;
# the program alone in an empty folder says at start that it has no data folder.
# Usage: test_window.sh PATH_TO_postclock.exe HELPERS_FOLDER
source "$(dirname "$0")/lib.sh"
wine_setup "${1:-}" "${2:-}"
e2e_start_x 1280 800
e2e_start_wm
wine_boot

app=$(wine_app_folder)
printf '%s\r\n' 'https://service.example/compose?url=' >"$app/Data/Url.ini"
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

# The status bar lies at 120,120 twips, 5175 x 375: rest the mouse on its middle, as a user does.
tips="$E2E_TMP/tooltips"
tip_names_url_ini() {
  xdotool mousemove --window "$wid" 180 20 sleep 0.2 mousemove --window "$wid" 182 21
  sleep 1.5
  : >"$tips"
  wine "$WINE_HELPERS/postclock_tooltips.exe" "$(wine_path "$tips")" >/dev/null 2>&1
  grep -q 'Url.ini: .*no post can be opened' "$tips"
}
e2e_wait_for 20 tip_names_url_ini || e2e_fail "no status bar tooltip on hover; tooltips shown: '$(cat "$tips")'"
e2e_log "the status bar's tooltip: $(head -n 1 "$tips")"

# The program alone in an empty folder, as Explorer runs it from inside a zip: it says so at
# start, beside its window.
alone="$E2E_TMP/alone"
mkdir -p "$alone"
cp "$E2E_BINARY" "$alone/postclock.exe"
wine "$alone/postclock.exe" >"$alone.log" 2>&1 &
e2e_track "$!"
e2e_wait_window_named Postclock 30 >/dev/null || e2e_fail "the program without a data folder said nothing at start"
e2e_log "without a data folder: a message at start"
e2e_log "ok"
