# Shared by the end-to-end tests: a private X server with a window manager (and a tray host
# when asked), an isolated desktop, a fresh application folder per test, and ways to look at
# the program as a user does. Source it, then call e2e_setup.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup "$1"                  # the postclock binary under test
#   e2e_start_x; e2e_start_wm       # e2e_start_tray when the test needs a notification area
#   app=$(e2e_app_folder)           # then write files into "$app/Data" as the test needs
#   e2e_start_app "$app"; wid=$(e2e_wait_window "$E2E_APP_PID")
#
# Every process started here is recorded and ended in reverse order on exit; nothing is ever
# killed by name.

set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SOURCE=$(cd "$E2E_DIR/../.." && pwd)
E2E_SAMPLE_DATA=$E2E_SOURCE/Data
E2E_PIDS=()
E2E_TMP=""
E2E_BINARY=""
E2E_APP_PID=""
E2E_APP_LOG=""
E2E_EXIT_STATUS=""

e2e_log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }
e2e_fail() {
  e2e_log "FAIL: $*"
  exit 1
}

# Remembers a process to end when the test ends.
e2e_track() { E2E_PIDS+=("$1"); }
# Forgets a process that the test has already waited for (its id may be reused).
e2e_untrack() {
  local i
  for i in "${!E2E_PIDS[@]}"; do
    [ "${E2E_PIDS[i]}" = "$1" ] && unset 'E2E_PIDS[i]'
  done
  E2E_PIDS=("${E2E_PIDS[@]}")
}

# Whether process PID still runs (an ended child that nobody has waited for does not).
e2e_running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

e2e_cleanup() {
  local rc=$? i pid n
  set +e
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for ((n = 0; n < 30; n++)); do
      e2e_running "$pid" || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ "$rc" -ne 0 ] && [ -n "$E2E_APP_LOG" ] && [ -s "$E2E_APP_LOG" ]; then
    e2e_log "program output:"
    sed 's/^/  | /' "$E2E_APP_LOG" >&2
  fi
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
  exit "$rc"
}

# Checks the tools, makes the test's temporary folder and an isolated desktop session.
e2e_setup() {
  E2E_BINARY=${1:-}
  [ -n "$E2E_BINARY" ] && [ -x "$E2E_BINARY" ] || e2e_fail "usage: $0 PATH_TO_postclock"
  local tool
  for tool in Xvfb openbox xdotool xwininfo xprop xclip import convert; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
  done
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/postclock-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM

  export HOME="$E2E_TMP/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # No desktop environment, no session bus (Qt then uses the XEmbed tray), no browser choice.
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION BROWSER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  unset QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE
  export LC_ALL=C.UTF-8
}

# Polls COMMAND... every 0.1 s until it succeeds or SECONDS pass.
e2e_wait_for() {
  local seconds=$1 deadline
  shift
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A private X server at 96 dpi on a free display (Xvfb picks it); sets DISPLAY.
e2e_start_x() {
  local width=${1:-1280} height=${2:-800} file="$E2E_TMP/display"
  : >"$file"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -dpi 96 -nolisten tcp 3>"$file" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  e2e_track $!
  e2e_wait_for 20 grep -q '^[0-9]' "$file" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$file")"
  e2e_wait_for 10 e2e_x_answers || e2e_fail "display $DISPLAY does not answer"
  e2e_log "X server on $DISPLAY"
}
e2e_x_answers() { xwininfo -root >/dev/null 2>&1; }

# openbox; it says it is managing windows by running the startup command.
e2e_start_wm() {
  local ready="$E2E_TMP/openbox.ready"
  rm -f "$ready"
  openbox --sm-disable --startup "touch $ready" >"$E2E_TMP/openbox.log" 2>&1 &
  e2e_track $!
  e2e_wait_for 20 test -e "$ready" || e2e_fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
}

# trayer as the notification area host, docked top right.
e2e_start_tray() {
  command -v trayer >/dev/null || e2e_fail "trayer is missing (scripts/install-deps.sh --test)"
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 \
    --SetDockType true --transparent false >"$E2E_TMP/trayer.log" 2>&1 &
  e2e_track $!
  e2e_wait_for 20 eval 'xdotool search --onlyvisible --class trayer >/dev/null 2>&1' ||
    e2e_fail "trayer did not show: $(cat "$E2E_TMP/trayer.log")"
}

# Sway refuses to run as root: run as root, a test gives the session to an ordinary user, as on
# a desktop. Sets `user` (that user's id) and `as_user` (what runs a command as that user).
e2e_session_user() {
  user=$(id -u)
  as_user=()
  if [ "$user" -eq 0 ]; then
    user=65534
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
  fi
}

# A fresh application folder holding the program file alone and a copy of the sample Data
# folder; prints its path. The test may then change the files in Data.
e2e_app_folder() {
  local folder
  folder=$(mktemp -d "$E2E_TMP/app.XXXXXX")
  cp "$E2E_BINARY" "$folder/postclock"
  cp -R "$E2E_SAMPLE_DATA" "$folder/Data"
  printf '%s\n' "$folder"
}

# Starts the program of an application folder; its id is in E2E_APP_PID, its output in
# E2E_APP_LOG. Extra arguments are environment assignments (NAME=value) for it alone.
e2e_start_app() {
  local folder=$1
  shift
  E2E_APP_LOG="$folder.log"
  env "$@" "$folder/postclock" >"$E2E_APP_LOG" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
  e2e_log "postclock started as $E2E_APP_PID"
}

# The visible top-level window of process PID: prints its id when exactly one is mapped.
e2e_window_of() {
  local ids
  ids=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null) || return 1
  [ "$(printf '%s\n' "$ids" | grep -c .)" -eq 1 ] || return 1
  printf '%s\n' "$ids"
}

# Waits up to SECONDS (default 20) for the one visible window of process PID; prints its id.
e2e_wait_window() {
  local pid=$1 seconds=${2:-20} deadline wid
  deadline=$((SECONDS + seconds))
  while :; do
    e2e_running "$pid" || e2e_fail "process $pid ended before it showed a window"
    if wid=$(e2e_window_of "$pid"); then
      printf '%s\n' "$wid"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no window of process $pid after ${seconds}s"
    sleep 0.1
  done
}

# Waits up to SECONDS for a visible window whose name is exactly NAME; prints its id.
e2e_wait_window_named() {
  local name=$1 seconds=${2:-20} deadline id
  deadline=$((SECONDS + seconds))
  while :; do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        printf '%s\n' "$id"
        return 0
      fi
    done
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Geometry of a window's client area as xwininfo reports it: "X Y WIDTH HEIGHT"; with "frame"
# as the second argument, of the window manager's frame around it (from _NET_FRAME_EXTENTS).
e2e_geometry() {
  local x y w h left=0 right=0 top=0 bottom=0 extents
  read -r x y w h < <(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /^ *Width/ {w = $2} /^ *Height/ {h = $2}
    END {printf "%d %d %d %d\n", x, y, w, h}')
  if [ "${2:-}" = frame ]; then
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    x=$((x - left)) y=$((y - top)) w=$((w + left + right)) h=$((h + top + bottom))
  fi
  printf '%d %d %d %d\n' "$x" "$y" "$w" "$h"
}

# The screen's size in pixels: "WIDTH HEIGHT".
e2e_screen_size() {
  xwininfo -root | awk -F: '/^ *Width/ {w = $2} /^ *Height/ {h = $2} END {printf "%d %d\n", w, h}'
}

# The controls of the strip are found by name where the window declares them, each as
# {"NAME", LEFT, TOP, WIDTH, HEIGHT, ...} in twips, so that a test clicks the same place the
# window puts the control and no script keeps a copy of the layout.
E2E_CONTROLS_FOLDER=$E2E_SOURCE/src/app
# The tests' X servers run at 96 dpi.
E2E_TWIPS_PER_PIXEL=15

# The rectangle of control NAME in twips: "LEFT TOP WIDTH HEIGHT". Fails the test when no
# control or more than one has that name.
e2e_control_twips() {
  local name=$1 found
  case $name in '' | *[!A-Za-z0-9_]*) e2e_fail "'$name' is not a control's name" ;; esac
  found=$(grep -rhoE --include='*.h' "\{\"$name\", *[0-9]+, *[0-9]+, *[0-9]+, *[0-9]+" "$E2E_CONTROLS_FOLDER" |
    sed -E 's/^[^,]*, *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)$/\1 \2 \3 \4/') || true
  case $(printf '%s' "$found" | grep -c .) in
    1) printf '%s\n' "$found" ;;
    0) e2e_fail "no control named '$name' in $E2E_CONTROLS_FOLDER" ;;
    *) e2e_fail "more than one control named '$name' in $E2E_CONTROLS_FOLDER" ;;
  esac
}
# The same rectangle in pixels of the client area: "X Y WIDTH HEIGHT".
e2e_control_rect() {
  local twips left top width height
  twips=$(e2e_control_twips "$1") || exit 1
  read -r left top width height <<<"$twips"
  printf '%d %d %d %d\n' $((left / E2E_TWIPS_PER_PIXEL)) $((top / E2E_TWIPS_PER_PIXEL)) \
    $((width / E2E_TWIPS_PER_PIXEL)) $((height / E2E_TWIPS_PER_PIXEL))
}
# The middle of control NAME in pixels of the client area: "X Y".
e2e_control_centre() {
  local twips left top width height
  twips=$(e2e_control_twips "$1") || exit 1
  read -r left top width height <<<"$twips"
  printf '%d %d\n' $(((left + width / 2) / E2E_TWIPS_PER_PIXEL)) $(((top + height / 2) / E2E_TWIPS_PER_PIXEL))
}
# A click with the left button (or BUTTON) in the middle of control NAME of window WID.
e2e_click_control() {
  local wid=$1 name=$2 button=${3:-1} centre x y
  centre=$(e2e_control_centre "$name") || exit 1
  read -r x y <<<"$centre"
  xdotool mousemove --window "$wid" "$x" "$y" click "$button"
}

# Selects the whole text of box NAME as a user does (a triple click in it, in window WID) and
# prints what the X primary selection then holds.
e2e_select_text() {
  local wid=$1 centre x y
  centre=$(e2e_control_centre "$2") || exit 1
  read -r x y <<<"$centre"
  xdotool mousemove --window "$wid" "$x" "$y" click --repeat 3 --delay 80 1
  sleep 0.2
  xclip -o -selection primary
}

# Presses keys (xdotool notation, e.g. alt+c) in the window WID after activating it.
e2e_keys() {
  local wid=$1
  shift
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}

# Asks the window manager to close window WID, as the title bar's close button does.
e2e_close_window() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
}

# Waits up to SECONDS (default 10) for process PID, a child of this shell, to end; its exit
# status is then in E2E_EXIT_STATUS. Fails when it is still running. Not in a subshell: only
# the shell that started a process can collect its status.
e2e_wait_exit() {
  local pid=$1 seconds=${2:-10}
  E2E_EXIT_STATUS=""
  e2e_wait_for "$seconds" eval "! e2e_running $pid" || return 1
  E2E_EXIT_STATUS=0
  wait "$pid" || E2E_EXIT_STATUS=$?
  e2e_untrack "$pid"
}

# Saves a picture of window WID (its client area) to FILE.
e2e_screenshot() {
  import -window "$1" "$2"
}

# The status bar of window WID at five points along its middle row, from the middle of a
# square the bar's height at its left end to that at its right end, so that the light (as
# high as the bar and as wide) covers one at most: "running" when at least four are black and
# the rest dark red, "paused" when all five are dark red, else "neither:" and the colours.
e2e_bar_state() {
  local shot="$E2E_TMP/bar.png" rect x y w h points="" i colours c black=0 red=0
  rect=$(e2e_control_rect StatusBarLabel) || exit 1
  read -r x y w h <<<"$rect"
  for i in 0 1 2 3 4; do
    points+=" %[hex:u.p{$((x + h / 2 + i * (w - h) / 4)),$((y + h / 2))}]"
  done
  e2e_screenshot "$1" "$shot" 2>/dev/null || return 1
  colours=$(convert "$shot" -format "${points# }" info:) || return 1
  for c in $colours; do
    case $c in 000000) black=$((black + 1)) ;; 800000) red=$((red + 1)) ;; esac
  done
  if [ "$red" -eq 5 ]; then
    echo paused
  elif [ "$black" -ge 4 ] && [ $((black + red)) -eq 5 ]; then
    echo running
  else
    echo "neither: $colours"
  fi
}
# Whether the status bar of window WID shows STATE (running or paused).
e2e_bar_is() { [ "$(e2e_bar_state "$1")" = "$2" ]; }

# The state the window manager keeps for window WID: Normal, Iconic, or Withdrawn (hidden).
e2e_wm_state() {
  local s
  s=$(xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}')
  printf '%s\n' "${s:-Withdrawn}"
}
e2e_wm_state_is() { [ "$(e2e_wm_state "$1")" = "$2" ]; }
e2e_map_state() { xwininfo -id "$1" | awk -F': ' '/Map State/ {print $2}'; }
# Whether window WID is shown in its normal state, or hidden (withdrawn and unmapped).
e2e_shown_normal() { [ "$(e2e_wm_state "$1")" = Normal ] && [ "$(e2e_map_state "$1")" = IsViewable ]; }
e2e_hidden() { [ "$(e2e_wm_state "$1")" = Withdrawn ] && [ "$(e2e_map_state "$1")" = IsUnMapped ]; }

# The program's icon inside trayer's panel: "WIDTH HEIGHT X Y" (absolute), nothing when absent.
# CLASS is the icon window's class, "postclock" unless given (Wine's icons are "explorer.exe").
e2e_icon_geometry() {
  xwininfo -root -tree | awk -v icon="(\"${1:-postclock}\" \"${1:-postclock}\")" '
    /"panel": \("panel" "trayer"\)/ { inpanel = 1; depth = match($0, /[^ ]/); next }
    inpanel && match($0, /[^ ]/) <= depth { inpanel = 0 }
    inpanel && index($0, icon) {
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, g, /[x+]/); w = g[1]; h = g[2] }
        if ($i ~ /^\+-?[0-9]+\+-?[0-9]+$/) { split($i, a, /\+/); x = a[2]; y = a[3] }
      }
      print w, h, x, y; exit
    }'
}
e2e_icon_present() { [ -n "$(e2e_icon_geometry)" ]; }
e2e_icon_absent() { [ -z "$(e2e_icon_geometry)" ]; }

# A click with mouse BUTTON in the middle of the program's icon in trayer's panel.
e2e_click_icon() {
  local w h x y
  read -r w h x y <<<"$(e2e_icon_geometry)"
  xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click "$1"
}

# Context switches of every thread of PID so far: each is a wake-up or a preemption.
e2e_context_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s + 0}'
}

# The window's caption, the title line the build was made with.
e2e_title_line() {
  local constants
  constants="$(dirname "$E2E_BINARY")/generated/BuildConstants.h"
  sed -n 's/.*kTitleLine\[\] = "\(.*\)";.*/\1/p' "$constants" 2>/dev/null
}

# Programs that record their arguments, each ended by a NUL, one file per run in E2E_RECORDS.
E2E_RECORDS=""
# Writes such a program to PATH; its records are of KIND.
e2e_write_recorder() {
  E2E_RECORDS=${E2E_RECORDS:-$E2E_TMP/records}
  mkdir -p "$E2E_RECORDS" "$(dirname "$1")"
  cat >"$1" <<SCRIPT
#!/bin/sh
printf '%s\\0' "\$@" > '$E2E_RECORDS/$2-'\$\$.part
mv '$E2E_RECORDS/$2-'\$\$.part '$E2E_RECORDS/$2-'\$\$
SCRIPT
  chmod +x "$1"
}
# Waits for the first record of KIND and prints its arguments one a line; then removes it.
e2e_take_record() {
  local kind=$1 file
  e2e_wait_for 10 eval "ls '$E2E_RECORDS' | grep -q '^$kind-[0-9]*\$'" || e2e_fail "$kind received nothing"
  file=$(ls "$E2E_RECORDS" | grep "^$kind-[0-9]*\$" | head -n1)
  tr '\0' '\n' <"$E2E_RECORDS/$file"
  rm "$E2E_RECORDS/$file"
}
# Takes the first record of KIND: one argument, exactly EXPECTED.
e2e_expect_args() {
  local kind=$1 expected=$2 got count
  got=$(e2e_take_record "$kind")
  count=$(printf '%s\n' "$got" | grep -c '' || true)
  [ "$count" -eq 1 ] || e2e_fail "$kind received $count arguments: $got"
  [ "$got" = "$expected" ] || e2e_fail "$kind received '$got', expected '$expected'"
}
# The desktop's opener: xdg-open sends web addresses and HTML files to a recorder of KIND
# "opener", chosen in the XDG default-application settings; with a LOG file, the recorder
# appends every address to it instead, so that their order shows.
e2e_recording_opener() {
  if [ -n "${1:-}" ]; then
    # One log, in the order the addresses came, each ended by a NUL.
    : >"$1"
    mkdir -p "$E2E_TMP/bin"
    cat >"$E2E_TMP/bin/opener" <<EOT
#!/bin/sh
printf '%s\\0' "\$@" >>'$1'
EOT
    chmod +x "$E2E_TMP/bin/opener"
  else
    e2e_write_recorder "$E2E_TMP/bin/opener" opener
  fi
  mkdir -p "$XDG_DATA_HOME/applications"
  cat >"$XDG_DATA_HOME/applications/recording-opener.desktop" <<EOT
[Desktop Entry]
Type=Application
Name=Recording opener
Exec=$E2E_TMP/bin/opener %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;
EOT
  cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOT
[Default Applications]
x-scheme-handler/http=recording-opener.desktop
x-scheme-handler/https=recording-opener.desktop
text/html=recording-opener.desktop
EOT
}

# The page Connect opens for the application folder APP: the build's POSTCLOCK_HOME_PAGE, or else
# the scheme and host of the first address part in its Url.ini.
e2e_home_page() {
  local page
  page=$(sed -n 's/^POSTCLOCK_HOME_PAGE:[A-Z]*=//p' "$(dirname "$E2E_BINARY")/CMakeCache.txt")
  [ -n "$page" ] || page=$(head -n 1 "$1/Data/Url.ini" | tr -d '\r' | sed -nE 's#^([A-Za-z][A-Za-z0-9+.-]*://[^/?#]+).*#\1/#p')
  [ -n "$page" ] || e2e_fail "no home page: neither POSTCLOCK_HOME_PAGE nor a host in $1/Data/Url.ini"
  printf '%s\n' "$page"
}
