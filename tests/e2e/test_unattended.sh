#!/usr/bin/env bash
# Posting while nobody watches, through Firefox ESR as the desktop's default browser, chosen in
# the XDG settings by its own desktop file, with a session bus and a profile used before. One
# run of the program, started with a click on ">":
#  (a) Firefox is not running when the first post falls due: it starts slowly, and the post
#      reaches the compose service once; History.db says "sent";
#  (b) another client holds the keyboard grab, as a screen locker does, when the next post
#      falls due: it receives no key, the post is in Errors.db, History.db says it was not sent
#      because the screen is locked;
#  (c) the grab ended, the next post goes out;
#  (d) a compose page that does not change after its submit: the tab stays open, the post is
#      in Errors.db and History.db says "not confirmed";
#  (e) a locker on the session bus (org.freedesktop.ScreenSaver) says the screen is locked,
#      with no grab to show it: the post is not sent and History.db says why;
#  (f) the locker says it is no longer active: the next post goes out.
# Usage: test_unattended.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
for tool in dbus-daemon python3 /usr/lib/firefox-esr/firefox-esr; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || e2e_fail "python3-xlib is missing (scripts/install-deps.sh --test)"

# Firefox is started by xdg-open on the program's behalf, not by this script; its processes are
# those of Firefox's program that run with this test's home, ended by id before the rest.
firefox_processes() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    case $(readlink "$dir/exe" 2>/dev/null) in /usr/lib/firefox-esr/*) ;; *) continue ;; esac
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -Fxq "HOME=$HOME" && echo "$pid"
  done
  return 0
}
end_firefox() {
  local all pid i
  all=$(firefox_processes)
  [ -n "$all" ] || return 0
  for pid in $all; do kill -TERM "$pid" 2>/dev/null; done
  for ((i = 0; i < 50; i++)); do
    all=$(for pid in $all; do e2e_running "$pid" && echo "$pid"; done)
    [ -z "$all" ] && return 0
    sleep 0.1
  done
  for pid in $all; do kill -KILL "$pid" 2>/dev/null; done
  return 0
}
unattended_cleanup() {
  local rc=$?
  set +e
  end_firefox
  (exit "$rc")
  e2e_cleanup
}
trap unattended_cleanup EXIT

# The session bus Firefox hands addresses over to its running copy through.
dbus-daemon --session --fork --print-address=1 --print-pid=2 >"$E2E_TMP/bus.address" 2>"$E2E_TMP/bus.pid"
e2e_track "$(cat "$E2E_TMP/bus.pid")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus.address")
export DBUS_SESSION_BUS_ADDRESS

# A profile used before: no first-run pages, no default-browser question.
profiles="$HOME/.mozilla/firefox"
mkdir -p "$profiles/test.default"
cat >"$profiles/profiles.ini" <<EOT
[General]
StartWithLastProfile=1
Version=2

[Profile0]
Name=default
IsRelative=1
Path=test.default
Default=1
EOT
cat >"$profiles/test.default/user.js" <<EOT
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.tabs.warnOnClose", false);
EOT
# One profile for every copy of Firefox, whatever its install.
export MOZ_LEGACY_PROFILES=1
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOT
[Default Applications]
x-scheme-handler/http=firefox-esr.desktop
x-scheme-handler/https=firefox-esr.desktop
EOT

server_log="$E2E_TMP/server.log"
: >"$server_log"
python3 "$E2E_DIR/compose_server.py" "$E2E_TMP/port" "$server_log" >"$E2E_TMP/server.out" 2>&1 &
e2e_track $!
e2e_wait_for 10 test -s "$E2E_TMP/port" || e2e_fail "the compose server did not start: $(cat "$E2E_TMP/server.out")"
port=$(cat "$E2E_TMP/port")

e2e_start_x 1280 800
e2e_start_wm

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
: >"$app/Data/Scheduled.db"
rm -f "$app/Data/Errors.db" "$app/Data/History.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 10 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the program's window did not come forward"
e2e_click_control "$wid" StartButton
e2e_wait_for 10 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

record() { python3 -c 'import json, sys; print(json.dumps({"kind": sys.argv[1], "text": sys.argv[2]}, ensure_ascii=False))' "$@"; }
count_records() { grep -Fxc -- "$(record "$1" "$2")" "$server_log" || true; }
# Adds a post due SECONDS from now to the schedule.
schedule() {
  printf '%s --- %s\r\n' "$(date -d "@$(($(date +%s) + $1))" +%T)" "$2" >>"$app/Data/Scheduled.db"
}
history_says() { grep -Fq -- $'\t'"$1"$'\t'"$2"$'\t' "$app/Data/History.db" 2>/dev/null; }
expect_history() {
  e2e_wait_for "$3" history_says "$1" "$2" ||
    e2e_fail "History.db has no '$1' for '$2' after ${3}s:$(printf '\n%s' "$(cat "$app/Data/History.db" 2>/dev/null)")$(printf '\nthe server saw:\n%s' "$(cat "$server_log")")$(printf '\nwindows:\n%s' "$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done)")"
  e2e_log "History.db: $1: $2"
}
in_errors() { grep -Fq -- "$1"$'\t' "$app/Data/Errors.db" 2>/dev/null; }

# (a) The first post, with no Firefox running.
p1='First post, Firefox not yet running'
[ -z "$(firefox_processes)" ] || e2e_fail "Firefox runs before the first post"
schedule 2 "$p1"
expect_history sent "$p1" 90
[ "$(count_records posted "$p1")" = 1 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"
! in_errors "$p1" || e2e_fail "the first post is in Errors.db"

# (b) A client holds the keyboard grab when the next post falls due.
p2='Second post, the screen locked'
grab_log="$E2E_TMP/grab.log"
: >"$grab_log"
/usr/bin/python3 - "$grab_log" >"$E2E_TMP/grab.out" 2>&1 <<'EOT' &
import sys, time
from Xlib import X, display
log = open(sys.argv[1], "a", buffering=1)
d = display.Display()
screen = d.screen()
w = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth, override_redirect=True,
                              event_mask=X.KeyPressMask | X.KeyReleaseMask)
w.map()
d.sync()
for _ in range(200):
    if w.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime) == X.GrabSuccess:
        break
    time.sleep(0.05)
else:
    sys.exit("no grab")
log.write("grabbed\n")
while True:
    e = d.next_event()
    if e.type == X.KeyPress:
        log.write("key %d\n" % e.detail)
EOT
grab_pid=$!
e2e_track "$grab_pid"
e2e_wait_for 20 grep -q '^grabbed' "$grab_log" || e2e_fail "the grab did not take: $(cat "$E2E_TMP/grab.out")"
schedule 2 "$p2"
expect_history "not sent: the screen is locked" "$p2" 90
in_errors "$p2" || e2e_fail "the locked post is not in Errors.db"
! grep -q '^key' "$grab_log" || e2e_fail "the grabbing client received keys:$(printf '\n%s' "$(cat "$grab_log")")"
[ "$(count_records posted "$p2")" = 0 ] || e2e_fail "the locked post was posted"

# (c) The grab ended: the next post goes out.
kill -TERM "$grab_pid"
e2e_wait_for 10 eval "! e2e_running $grab_pid" || e2e_fail "the grabbing client did not end"
p3='Third post, the screen free again'
schedule 2 "$p3"
expect_history sent "$p3" 60
[ "$(count_records posted "$p3")" = 1 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"

# (d) A page that does not change after its submit.
p4='Fourth post [stays]'
schedule 2 "$p4"
expect_history "not confirmed" "$p4" 60
in_errors "$p4" || e2e_fail "the unconfirmed post is not in Errors.db"
stays=$(xdotool search --onlyvisible --name "^Compose - Fourth post \[stays" 2>/dev/null | head -n1)
[ -n "$stays" ] || e2e_fail "the unconfirmed post's tab was closed"
e2e_log "its tab stays open"

# (e) A locker that says so on the session bus only.
saver_log="$E2E_TMP/saver.log"
: >"$saver_log"
/usr/bin/python3 "$E2E_DIR/screensaver_stand_in.py" "$saver_log" "$E2E_TMP/saver.ready" >"$E2E_TMP/saver.out" 2>&1 &
saver_pid=$!
e2e_track "$saver_pid"
e2e_wait_for 10 test -s "$E2E_TMP/saver.ready" || e2e_fail "the locker stand-in did not start: $(cat "$E2E_TMP/saver.out")"
e2e_wait_for 10 grep -q '^asked True' "$saver_log" || e2e_fail "the program did not ask the locker that appeared"
p5='Fifth post, locked on the bus'
schedule 2 "$p5"
expect_history "not sent: the screen is locked" "$p5" 90
[ "$(count_records posted "$p5")" = 0 ] || e2e_fail "the post was posted while the bus said locked"

# (f) The locker lets go.
kill -USR1 "$saver_pid"
e2e_wait_for 10 grep -q '^signal False' "$saver_log" || e2e_fail "the locker stand-in did not unlock: $(cat "$saver_log")"
p6='Sixth post, unlocked on the bus'
schedule 2 "$p6"
expect_history sent "$p6" 60
[ "$(count_records posted "$p6")" = 1 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"
e2e_log "PASS"
