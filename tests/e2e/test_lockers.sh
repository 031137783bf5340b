#!/usr/bin/env bash
# Real screen lockers from Debian, with chromium already running on the compose page that
# records its keys, focus and caret, under openbox. One run of the program:
#  (a) no locker: a post goes out, and the lock checks before its keys send the browser's
#      window no focus event from a grab, and its page's window no blur;
#  (b) for each locker in the table: it holds the screen when a post falls due; no key reaches
#      the page, nothing is posted, and History.db says "not sent: the screen is locked";
#      the locker ends, and the next post goes out.
# xtrlock is left out: it refuses to lock for a user without a password, as the test's is.
# Usage: test_lockers.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
source "$E2E_DIR/browser.sh"
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || e2e_fail "python3-xlib is missing (scripts/install-deps.sh --test)"
command -v setpriv >/dev/null || e2e_fail "setpriv is missing"

# name | the locker's command | a command that locks once it runs (none: it locks as it starts).
# xscreensaver will not lock for root: it runs as nobody, with a home of its own.
nobody_home="$E2E_TMP/nobody"
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$nobody_home"
lockers=(
  "i3lock|i3lock -n|"
  "xsecurelock|xsecurelock|"
  "xscreensaver|$as_nobody xscreensaver --no-splash|$as_nobody xscreensaver-command -lock"
)

# Each locker leads a process group of its own, ended whole: some start helpers.
locker_groups=()
lockers_cleanup() {
  local rc=$? pgid
  set +e
  for pgid in "${locker_groups[@]}"; do kill -TERM -- "-$pgid" 2>/dev/null; done
  (exit "$rc")
  browser_cleanup
}
trap lockers_cleanup EXIT

browser_setup
mkdir -m 777 "$nobody_home"
e2e_start_x 1280 800
e2e_start_wm
browser_warm_up "/watched/compose?url=&text=warm-up&via="
e2e_log "$browser_kind runs"

focus_log="$E2E_TMP/focus.log"
: >"$focus_log"
/usr/bin/python3 "$E2E_DIR/focus_events.py" "$browser_window" "$focus_log" "$E2E_TMP/focus.ready" &
e2e_track $!
e2e_wait_for 10 test -e "$E2E_TMP/focus.ready" || e2e_fail "the focus recorder did not start"

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/watched/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
: >"$app/Data/Scheduled.db"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the program's window did not come forward"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

expect_history() {
  e2e_wait_for "$3" history_has "$1" "$2" ||
    e2e_fail "History.db has no '$1' for '$2' after ${3}s:$(printf '\n%s' "$(cat "$app/Data/History.db" 2>/dev/null)")$(printf '\nthe server saw:\n%s' "$(cat "$server_log")")"
  e2e_log "History.db: $1: $2"
}
# The server's records since the page of TEXT opened.
since_opened() { sed -n "/^$(record opened "$1" | sed 's/[][\.*^$/]/\\&/g')\$/,\$p" "$server_log"; }
keyboard_held() { DISPLAY=$DISPLAY /usr/bin/python3 "$E2E_DIR/keyboard_held.py"; }
posted_count() { grep -Fxc -- "$(record posted "$1")" "$server_log" || true; }

# (a) No locker.
p0="A post with the screen free"
schedule "$p0"
expect_history sent "$p0" 40
page=$(since_opened "$p0")
grep -q '"kind": "key"' <<<"$page" || e2e_fail "the page got no keys:$(printf '\n%s' "$page")"
# Tab moves the focus off the textarea; the window itself keeps it until the page moves on.
! grep -Fq "$(record blur window)" <<<"$(sed "/^$(record posted "$p0")\$/,\$d" <<<"$page")" ||
  e2e_fail "the page's window lost the focus:$(printf '\n%s' "$page")"
! grep -Eq ' (Grab|Ungrab) ' "$focus_log" ||
  e2e_fail "the browser's window got focus events from a grab:$(printf '\n%s' "$(cat "$focus_log")")"
e2e_log "no focus event from the lock checks ($(wc -l <"$focus_log") focus events in all)"

# (b) Each locker.
for row in "${lockers[@]}"; do
  IFS='|' read -r name start lock <<<"$row"
  command -v "$name" >/dev/null || e2e_fail "$name is missing (scripts/install-deps.sh --test)"
  # shellcheck disable=SC2086  # the table's commands are words
  setsid $start >"$E2E_TMP/$name.log" 2>&1 &
  pgid=$!
  locker_groups+=("$pgid")
  if [ -n "$lock" ]; then
    sleep 2
    # shellcheck disable=SC2086
    $lock >>"$E2E_TMP/$name.log" 2>&1 || e2e_fail "$name did not take the lock: $(cat "$E2E_TMP/$name.log")"
  fi
  e2e_wait_for 20 keyboard_held || e2e_fail "$name holds no keyboard: $(cat "$E2E_TMP/$name.log")"
  e2e_log "$name holds the screen"

  locked="A post while $name holds the screen"
  schedule "$locked"
  expect_history "not sent: the screen is locked" "$locked" 60
  page=$(since_opened "$locked")
  ! grep -q '"kind": "key"' <<<"$page" || e2e_fail "keys reached the page under $name:$(printf '\n%s' "$page")"
  [ "$(posted_count "$locked")" = 0 ] || e2e_fail "the post was posted under $name"

  kill -TERM -- "-$pgid"
  e2e_wait_for 10 eval '! keyboard_held' || e2e_fail "$name did not let go"
  free="A post after $name ended"
  schedule "$free"
  expect_history sent "$free" 40
  [ "$(posted_count "$free")" = 1 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"
done
e2e_log "PASS"
