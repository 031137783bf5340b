#!/usr/bin/env bash
# The strip as a native Wayland window on headless sway, run as an ordinary user with a
# stand-in panel's tray on the session bus (status_notifier_host.py):
#  - it floats at its own size, and keeps it when the compositor is asked to resize it;
#  - running, its light sweeps: a frame for each step, each repainting the light's square at
#    a new place on the bar; sent to the tray (Alt+T) it draws nothing;
#  - in the tray its icon is registered and tells the state; a click on it, or a right click,
#    brings the window back in front at its size, and the icon goes;
#  - a second start while another window has the focus ends with status 0 and the running
#    copy's window is the focused one, and it does the same from the tray; there is one strip.
# Usage: test_wayland_strip.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
for tool in sway swaymsg wtype setpriv dbus-daemon weston-flower; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || e2e_fail "python3-dbus and python3-gi are missing"
qt_platforms=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' 2>/dev/null | head -n1)")
[ -e "$qt_platforms/libqwayland-generic.so" ] || e2e_fail "Qt's wayland platform is missing (qt6-wayland)"

e2e_session_user
app=$(e2e_app_folder)
: >"$app/Data/Scheduled.db"
cat >"$E2E_TMP/sway.conf" <<EOT
output HEADLESS-1 resolution 1280x800
default_border none
focus_on_window_activation focus
EOT
app_pid_file="$E2E_TMP/postclock.pid" other_pid_file="$E2E_TMP/other.pid"
# The program's messages and, with WAYLAND_DEBUG, every request it makes of the compositor.
wire="$app.wire"
chown -R "$user:$(id -g "$user")" "$E2E_TMP"

strip_cleanup() {
  local rc=$? file pid
  set +e
  for file in "$other_pid_file" "$app_pid_file"; do
    pid=$(cat "$file" 2>/dev/null) && kill -TERM "$pid" 2>/dev/null
  done
  [ "$rc" -eq 0 ] || grep -v '^\[' "$wire" 2>/dev/null | tail -n 20 | sed 's/^/  | /' >&2
  (exit "$rc")
  e2e_cleanup
}
trap strip_cleanup EXIT

read -r address < <("${as_user[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$E2E_TMP/dbus.pid")
e2e_track "$(cat "$E2E_TMP/dbus.pid")"
export DBUS_SESSION_BUS_ADDRESS=$address
host() { "${as_user[@]}" /usr/bin/python3 "$E2E_DIR/status_notifier_host.py" "$@"; }
host serve >"$E2E_TMP/host.log" 2>&1 &
e2e_track $!
e2e_wait_for 10 grep -q serving "$E2E_TMP/host.log" || e2e_fail "the tray host did not start: $(cat "$E2E_TMP/host.log")"

"${as_user[@]}" env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
  sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
e2e_track $!
e2e_wait_for 20 eval 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1' ||
  e2e_fail "sway did not start: $(cat "$E2E_TMP/sway.log")"
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
export SWAYSOCK
e2e_wait_for 10 swaymsg -t get_version >/dev/null 2>&1 || e2e_fail "sway does not answer: $(cat "$E2E_TMP/sway.log")"

# The toplevels, one a line: "APP_ID<TAB>FOCUSED<TAB>SHELL<TAB>WIDTHxHEIGHT<TAB>PID", the size
# being the window's own surface, whatever room the compositor gives it.
toplevels() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("shell"):
        g = n["geometry"]
        print("%s\t%s\t%s\t%dx%d\t%s" % (n.get("app_id"), n.get("focused"), n["shell"], g["width"], g["height"], n.get("pid")))
    for k in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(k)
walk(json.load(sys.stdin))'
}
strips() { toplevels | grep -P '^postclock\t' || true; }
strip_focused() { [ "$(strips | cut -f2)" = True ]; }
strip_gone() { [ -z "$(strips)" ]; }
# The strip's client area at 96 dpi, as on X11.
strip_size_is() { [ "$(strips | cut -f4)" = 433x74 ]; }
other_focused() { toplevels | grep -qP '^org\.freedesktop\.weston\.flower\tTrue\t'; }
give_focus_to_other() {
  swaymsg '[app_id="org.freedesktop.weston.flower"] focus' >/dev/null 2>&1
  e2e_wait_for 5 other_focused || e2e_fail "the other window did not take the focus: $(toplevels)"
}

# Sway splits a command at each ';': what the compositor starts is a script.
cat >"$E2E_TMP/first.sh" <<EOT
echo \$\$ >'$app_pid_file'
exec env WAYLAND_DEBUG=1 '$app/postclock' --start >'$wire' 2>&1
EOT
cat >"$E2E_TMP/again.sh" <<EOT
'$app/postclock' >"$E2E_TMP/again.\$1.log" 2>&1
echo \$? >"$E2E_TMP/again.\$1.rc"
EOT
swaymsg exec "sh '$E2E_TMP/first.sh'" >/dev/null
e2e_wait_for 20 eval '[ -n "$(strips)" ]' || e2e_fail "the program showed no window: $(toplevels)"
first=$(cat "$app_pid_file")
e2e_log "the strip: $(strips)"
[ "$(strips | cut -f3)" = xdg_shell ] || e2e_fail "the strip is not a Wayland window: $(strips)"
e2e_wait_for 5 strip_size_is || e2e_fail "the strip's size: $(strips)"
e2e_wait_for 5 strip_focused || e2e_fail "the new strip has no focus: $(toplevels)"
swaymsg '[app_id="postclock"] resize set 800 300' >/dev/null
sleep 0.5
strip_size_is || e2e_fail "the strip took the size it was asked to: $(strips)"

# The light: its square on the bar, in pixels, and the frames the strip committed in 2 s, each
# with the rectangle it repainted ("X Y W H" a line).
read -r _ light_y light_size _ <<<"$(e2e_control_rect LightLabel)"
repaints_in() {
  local from
  from=$(($(wc -l <"$wire") + 1))
  sleep "$1"
  tail -n +"$from" "$wire" | grep -E 'wl_surface@[0-9]+\.(commit|damage_buffer)' |
    sed -E 's/.*damage_buffer\(([-0-9]+), ([-0-9]+), ([-0-9]+), ([-0-9]+)\).*/\1 \2 \3 \4/; s/.*commit.*/commit/'
}
repaints=$(repaints_in 2)
frames=$(grep -c '^commit' <<<"$repaints" || true)
columns=$(awk -v y="$light_y" -v s="$light_size" '$2 == y && $4 == s && $1 >= 4 && $1 <= 332 {print $1}' <<<"$repaints" |
  sort -un | grep -c . || true)
e2e_log "running: $frames frames in 2 s, the light repainted at $columns places"
[ "$frames" -ge 60 ] || e2e_fail "$frames frames in 2 s: the light does not sweep"
[ "$columns" -ge 20 ] || e2e_fail "the light was repainted at $columns places in 2 s: $(head -n 20 <<<"$repaints")"

echo "echo \$\$ >'$other_pid_file'; exec weston-flower" >"$E2E_TMP/other.sh"
swaymsg exec "sh '$E2E_TMP/other.sh'" >/dev/null
e2e_wait_for 10 other_focused || e2e_fail "the other window did not show: $(toplevels)"
e2e_log "another window has the focus"

# Starts the program once more through the compositor; it must end with status 0.
start_again() {
  local label=$1 rc="$E2E_TMP/again.$1.rc" log="$E2E_TMP/again.$1.log"
  swaymsg exec "sh '$E2E_TMP/again.sh' $label" >/dev/null
  e2e_wait_for 15 test -s "$rc" || e2e_fail "$label: the later copy still runs after 15 s"
  [ "$(cat "$rc")" = 0 ] || e2e_fail "$label: the later copy ended with status $(cat "$rc"): $(cat "$log")"
}
start_again behind
e2e_wait_for 5 strip_focused || e2e_fail "the second start did not bring the strip forward: $(toplevels)"
[ "$(strips | grep -c .)" -eq 1 ] && [ "$(strips | cut -f5)" = "$first" ] || e2e_fail "the strips: $(strips)"
strip_size_is || e2e_fail "the strip's size after it came forward: $(strips)"
e2e_log "a second start brought the strip forward and ended"

# Alt+T presses "&Traybar". The first key of wtype's fresh keyboard may be lost: once more.
to_tray() {
  local try
  for try in 1 2; do
    swaymsg exec "wtype -s 400 -M alt t -m alt" >/dev/null
    e2e_wait_for 3 strip_gone && return 0
  done
  e2e_fail "Alt+T did not send the strip to the tray: $(toplevels)"
}
tip() { host tip 2>/dev/null; }
expect_back() {
  e2e_wait_for 10 eval '[ -n "$(strips)" ]' || e2e_fail "$1: the strip did not come back: $(toplevels)"
  e2e_wait_for 5 strip_focused || e2e_fail "$1: the strip came back without the focus: $(toplevels)"
  strip_size_is || e2e_fail "$1: the strip's size: $(strips)"
  e2e_wait_for 5 eval '! tip >/dev/null' || e2e_fail "$1: the icon stayed: $(tip)"
}
for way in activate menu again; do
  give_focus_to_other
  swaymsg '[app_id="postclock"] focus' >/dev/null
  e2e_wait_for 5 strip_focused || e2e_fail "the strip did not take the focus: $(toplevels)"
  to_tray
  e2e_wait_for 10 eval 'tip | grep -q "^Postclock: "' || e2e_fail "no icon telling the state: '$(tip)'"
  e2e_log "in the tray: '$(tip | head -n1)'"
  if [ "$way" = activate ]; then
    drawn=$(repaints_in 2 | grep -c '^commit' || true)
    [ "$drawn" -le 2 ] || e2e_fail "in the tray the strip still drew $drawn frames in 2 s"
    e2e_log "in the tray: $drawn frames in 2 s"
  fi
  give_focus_to_other
  case $way in
    again) start_again tray ;;
    *) host "$way" || e2e_fail "no icon to click" ;;
  esac
  expect_back "$way"
  e2e_log "back from the tray ($way), in front"
done
[ "$(strips | cut -f5)" = "$first" ] || e2e_fail "the strip is not the first copy's: $(strips)"
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy ended"
e2e_log "PASS"
