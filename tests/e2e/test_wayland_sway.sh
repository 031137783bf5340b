#!/usr/bin/env bash
# Posts in a wlroots Wayland session: headless sway run as an ordinary user, Firefox ESR running
# natively on Wayland as the default browser, two windows of it (the one posts open in, and a
# mail page of the user's that records every key it gets). The program is started through the
# compositor with --start and runs as a Wayland client:
#  (a) a post reaches the compose service once, its tab is closed, History.db says it was sent;
#  (b) the next post opens, and at once the user turns to the mail window: for the whole wait
#      the mail page gets no key, nothing is submitted, and History.db says why;
#  (c) swaylock locks the session (it tells other programs nothing): the post due then sends
#      no key and is logged not sent because the screen is locked.
# Usage: test_wayland_sway.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
for tool in sway swaymsg swaylock setpriv dbus-run-session; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done
qt_platforms=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' 2>/dev/null | head -n1)")
[ -e "$qt_platforms/libqwayland-generic.so" ] || e2e_fail "Qt's wayland platform is missing (qt6-wayland)"
E2E_BROWSER=firefox
source "$E2E_DIR/browser.sh"
browser_setup

e2e_session_user
app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
# A browser asked to open an address asks for the focus; sway marks it urgent unless allowed
# to give it, which the README asks of its users.
cat >"$E2E_TMP/sway.conf" <<EOT
output HEADLESS-1 resolution 1280x800
default_border none
focus_on_window_activation focus
EOT
app_pid_file="$E2E_TMP/postclock.pid" lock_pid_file="$E2E_TMP/swaylock.pid"
chown -R "$user:$(id -g "$user")" "$E2E_TMP"

wayland_cleanup() {
  local rc=$? pid
  set +e
  for file in "$lock_pid_file" "$app_pid_file"; do
    pid=$(cat "$file" 2>/dev/null) && kill -TERM "$pid" 2>/dev/null
  done
  (exit "$rc")
  browser_cleanup
}
trap wayland_cleanup EXIT

"${as_user[@]}" env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
  MOZ_ENABLE_WAYLAND=1 DBUS_SESSION_BUS_ADDRESS= \
  dbus-run-session -- sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
e2e_track $!
# Its socket is named after its process: sway-ipc.UID.PID.sock.
e2e_wait_for 20 eval 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1' ||
  e2e_fail "sway did not start: $(cat "$E2E_TMP/sway.log")"
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
export SWAYSOCK
e2e_track "$(basename "$SWAYSOCK" | cut -d. -f3)"
e2e_wait_for 10 swaymsg -t get_version >/dev/null 2>&1 || e2e_fail "sway does not answer: $(cat "$E2E_TMP/sway.log")"
e2e_log "sway runs as user $user"

# The toplevels as sway's tree has them, one a line: "APP_ID<TAB>FOCUSED<TAB>TITLE<TAB>SHELL",
# with the X11 class for the app id of an Xwayland window.
toplevels() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("shell"):
        app = n.get("app_id") or (n.get("window_properties") or {}).get("class", "")
        print("%s\t%s\t%s\t%s" % (app, n.get("focused"), n.get("name"), n["shell"]))
    for k in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(k)
walk(json.load(sys.stdin))'
}
# grep reads to the end: the writer must not lose its pipe (pipefail).
has_toplevel() { toplevels | grep -P "^$1\t[^\t]*\t$2\t" >/dev/null; }
focused_is() { toplevels | grep -P "^$1\tTrue\t$2\t" >/dev/null; }
# Gives the focus to the window whose title matches TITLE (sway's criteria), as a click would;
# a command sent as the window retitles may find no match, so callers try again.
focus_window() { swaymsg "[title=\"$1\"] focus" >/dev/null 2>&1; }

# The browser, as the user had it: a window on a compose page, another on the mail page.
swaymsg exec "xdg-open 'http://127.0.0.1:$port/compose?url=&text=warm-up&via='" >/dev/null
e2e_wait_for 60 has_toplevel firefox-esr 'Compose - warm-up — Mozilla Firefox' ||
  e2e_fail "no browser window: $(toplevels) $(cat "$E2E_TMP/browser.log")"
swaymsg exec "$E2E_TMP/bin/browser --new-window 'http://127.0.0.1:$port/mail'" >/dev/null
e2e_wait_for 30 has_toplevel firefox-esr 'Mail — Mozilla Firefox' || e2e_fail "no mail window: $(toplevels)"
e2e_wait_for 5 eval 'focus_window "^Compose - warm-up" && focused_is firefox-esr "Compose - warm-up — Mozilla Firefox"' ||
  e2e_fail "focus: $(toplevels)"
e2e_log "the browser shows two windows"

swaymsg exec "echo \$\$ >'$app_pid_file'; exec '$app/postclock' --start >'$app.log' 2>&1" >/dev/null
e2e_wait_for 20 has_toplevel '[^\t]*' 'Postclock.*' || e2e_fail "the program showed no window: $(toplevels) $(cat "$app.log" 2>/dev/null)"
E2E_APP_LOG="$app.log"
e2e_log "postclock shows its window ($(toplevels | grep -P '\tPostclock' | cut -f4))"

p1='A post from a Wayland session, tilde ~ and all'
p2='A post while the user reads mail'
p3='A post while the screen is locked'
base=$(($(date +%s) + 1))
at() { date -d "@$((base + $1))" +%T; }
{
  printf '%s --- %s\r\n' "$(at 3)" "$p1"
  printf '%s --- %s\r\n' "$(at 20)" "$p2"
  printf '%s --- %s\r\n' "$(at 58)" "$p3"
} >"$app/Data/Scheduled.db.new"
chown "$user:$(id -g "$user")" "$app/Data/Scheduled.db.new"
mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"

# History.db's outcome for a post's text (the second of its tab-separated fields).
outcome() { awk -F'\t' -v text="$1" '$3 == text {print $2}' "$app/Data/History.db" 2>/dev/null; }

# (a)
expect_record opened "$p1" 15
expect_record posted "$p1" 15
e2e_wait_for 10 eval '[ -n "$(outcome "$p1")" ]' || e2e_fail "nothing in History.db for the first post"
[ "$(outcome "$p1")" = sent ] || e2e_fail "History.db says '$(outcome "$p1")'"
e2e_wait_for 10 eval '! has_toplevel firefox-esr "Posted — Mozilla Firefox"' || e2e_fail "the tab stayed open: $(toplevels)"
e2e_log "History.db: sent; its tab was closed"

# (b)
expect_record opened "$p2" 15
focus_window "^Mail" || true
e2e_wait_for 3 eval 'focused_is firefox-esr "Mail — Mozilla Firefox" || { focus_window "^Mail"; false; }' ||
  e2e_fail "the mail window did not take the focus: $(toplevels)"
e2e_log "the user turned to the mail window"
e2e_wait_for 40 eval '[ -n "$(outcome "$p2")" ]' || e2e_fail "nothing in History.db for the second post"
e2e_log "History.db: $(outcome "$p2")"
if grep -q '"kind": "key"' "$server_log"; then e2e_fail "the mail page got keys: $(grep '"key"' "$server_log")"; fi
case $(outcome "$p2") in
  "not sent: "*) ;;
  *) e2e_fail "the second post is not logged as not sent" ;;
esac

# (c)
swaymsg exec "echo \$\$ >'$lock_pid_file'; exec swaylock --color 202020" >/dev/null
e2e_wait_for 10 eval '! toplevels | grep -P "\tTrue\t" >/dev/null' || e2e_fail "a window still has the focus: $(toplevels)"
e2e_log "swaylock holds the session"
expect_record opened "$p3" 20
e2e_wait_for 40 eval '[ -n "$(outcome "$p3")" ]' || e2e_fail "nothing in History.db for the third post"
[ "$(outcome "$p3")" = "not sent: the screen is locked" ] || e2e_fail "History.db says '$(outcome "$p3")'"
e2e_log "History.db: $(outcome "$p3")"
if grep -q '"kind": "key"' "$server_log"; then e2e_fail "the mail page got keys: $(grep '"key"' "$server_log")"; fi

strip_shell=$(toplevels | grep -P '\tPostclock' | cut -f4)
[ "$strip_shell" = xdg_shell ] || e2e_fail "the strip runs as '$strip_shell', not as a Wayland window"
[ "$(grep -c '"posted"' "$server_log")" -eq 1 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"
e2e_log "PASS"
