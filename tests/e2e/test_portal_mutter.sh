#!/usr/bin/env bash
# Posts from a GNOME session: headless mutter, Firefox ESR running natively on Wayland as the
# default browser, the accessibility bus on (what tells the program which window has the
# focus), and a stand-in for the desktop portal's RemoteDesktop that records each call, shows
# its "dialog" as the real one would, and passes each keysym on into mutter:
#  (a) granted at the dialog: a post reaches the compose service once, History.db says sent,
#      and the token the portal handed out is kept in the user's state folder;
#  (b) a screen saver that says active: the post due then gets no key and is logged not sent
#      because the screen is locked; inactive again, the next post goes out;
#  (c) the program started again: the kept token restores the session, no dialog;
#  (d) started again with a token the portal no longer knows: the dialog again, a new token;
#  (e) refused at the dialog: standard error says so, the post due is logged not sent with the
#      reason, nothing is opened and no key reaches the portal; nothing asks again.
# Usage: test_portal_mutter.sh PATH_TO_postclock
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
command -v mutter >/dev/null || e2e_fail "mutter is missing (scripts/install-deps.sh --test)"
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || e2e_fail "python3-dbus or python3-gi is missing"
qt_platforms=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' 2>/dev/null | head -n1)")
[ -e "$qt_platforms/libqwayland-generic.so" ] || e2e_fail "Qt's wayland platform is missing (qt6-wayland)"
E2E_BROWSER=firefox
source "$E2E_DIR/browser.sh"
browser_setup
browser_accessibility_on

export XDG_STATE_HOME="$HOME/.local/state"
token_file="$XDG_STATE_HOME/postclock/portal-restore-token"
portal_log="$E2E_TMP/portal.log" portal_tokens="$E2E_TMP/portal.tokens" saver_log="$E2E_TMP/saver.log"
: >"$portal_log"

# Mutter runs as root here; its private remote desktop is what the stand-in types through.
mutter --headless --wayland --no-x11 --wayland-display=wl-postclock --virtual-monitor 1280x800 \
  >"$E2E_TMP/mutter.log" 2>&1 &
e2e_track $!
e2e_wait_for 30 eval '[ -S "$XDG_RUNTIME_DIR/wl-postclock" ] && gdbus introspect --session --dest org.gnome.Mutter.RemoteDesktop --object-path /org/gnome/Mutter/RemoteDesktop >/dev/null 2>&1' ||
  e2e_fail "mutter did not start: $(cat "$E2E_TMP/mutter.log")"
export WAYLAND_DISPLAY=wl-postclock XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME MOZ_ENABLE_WAYLAND=1
e2e_log "mutter runs"

portal_pid=""
# The stand-in portal, answering MODE (granted or refused) at its dialog, at interface VERSION.
start_portal() {
  if [ -n "$portal_pid" ]; then
    kill "$portal_pid" 2>/dev/null || true
    wait "$portal_pid" 2>/dev/null || true
    e2e_untrack "$portal_pid"
  fi
  rm -f "$E2E_TMP/portal.ready"
  /usr/bin/python3 "$E2E_DIR/remote_desktop_stand_in.py" "$portal_log" "$E2E_TMP/portal.ready" "$portal_tokens" \
    "$1" "${2:-2}" &
  portal_pid=$!
  e2e_track "$portal_pid"
  e2e_wait_for 10 test -s "$E2E_TMP/portal.ready" || e2e_fail "the stand-in portal did not start"
}
app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
# Starts the program with --start and waits for it to ask the portal (the line `start`).
start_program() {
  local starts
  starts=$(grep -c '^start$' "$portal_log" || true)
  if [ -n "$E2E_APP_PID" ]; then
    kill -TERM "$E2E_APP_PID" 2>/dev/null || true
    e2e_wait_for 10 eval '! e2e_running "$E2E_APP_PID"' || e2e_fail "the program did not end"
    e2e_untrack "$E2E_APP_PID"
  fi
  E2E_APP_LOG="$app.log"
  "$app/postclock" --start >>"$E2E_APP_LOG" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
  e2e_wait_for 20 eval '[ "$(grep -c "^start$" "$portal_log")" -gt "$starts" ]' ||
    e2e_fail "the program did not ask for the keyboard: $(cat "$E2E_APP_LOG")"
  sleep 0.5  # the stand-in's answer
}
# The portal's log since the last (re)start of the program: from its last `create`.
last_session() { awk '/^create$/ {n = NR} {line[NR] = $0} END {for (i = n; i <= NR; i++) print line[i]}' "$portal_log"; }
outcome() { awk -F'\t' -v text="$1" '$3 == text {print $2}' "$app/Data/History.db" 2>/dev/null; }
keys_in_log() { grep -c '^key ' "$portal_log" || true; }

# (a)
start_portal granted 2
start_program
last_session | grep -qx dialog || e2e_fail "no dialog at the first start: $(last_session)"
last_session | grep -q '^granted ' || e2e_fail "not granted: $(last_session)"
# The browser, already running: its window is the last to come forward and keeps the focus.
xdg-open "http://127.0.0.1:$port/compose?url=&text=warm-up&via=" >"$E2E_TMP/xdg-open.log" 2>&1 &
e2e_track $!
expect_record opened warm-up 60
sleep 2
p1='A post from a GNOME session, tilde ~ and all'
p2='A post while the screen saver is on'
p3='A post once the screen is back'
schedule "$p1"
expect_record opened "$p1" 15
expect_record posted "$p1" 20
e2e_wait_for 10 eval '[ -n "$(outcome "$p1")" ]' || e2e_fail "nothing in History.db for the first post"
[ "$(outcome "$p1")" = sent ] || e2e_fail "History.db says '$(outcome "$p1")'"
[ -s "$token_file" ] && grep -qx "granted $(cat "$token_file")" "$portal_log" ||
  e2e_fail "the token kept is not the one handed out: $(cat "$token_file" 2>/dev/null)"
e2e_log "History.db: sent; the token is kept"

# (b)
/usr/bin/python3 "$E2E_DIR/screensaver_stand_in.py" "$saver_log" "$E2E_TMP/saver.ready" &
saver_pid=$!
e2e_track "$saver_pid"
e2e_wait_for 10 test -s "$E2E_TMP/saver.ready" || e2e_fail "the stand-in screen saver did not start"
e2e_wait_for 10 grep -q 'asked True' "$saver_log" || e2e_fail "the program did not ask the screen saver"
keys=$(keys_in_log)
schedule "$p2"
expect_record opened "$p2" 15
e2e_wait_for 40 eval '[ -n "$(outcome "$p2")" ]' || e2e_fail "nothing in History.db for the locked post"
[ "$(outcome "$p2")" = "not sent: the screen is locked" ] || e2e_fail "History.db says '$(outcome "$p2")'"
[ "$(keys_in_log)" -eq "$keys" ] || e2e_fail "keys went while the saver was on: $(tail -n 8 "$portal_log")"
kill -USR1 "$saver_pid"
e2e_wait_for 5 grep -q 'signal False' "$saver_log" || e2e_fail "the saver did not turn off"
schedule "$p3"
expect_record posted "$p3" 25
e2e_wait_for 10 eval '[ "$(outcome "$p3")" = sent ]' || e2e_fail "History.db says '$(outcome "$p3")' once unlocked"
e2e_log "locked: no key; unlocked: sent"

# (c)
kept=$(cat "$token_file")
start_portal granted 2
start_program
last_session | grep -qx "select 1 persist=2 token=$kept" || e2e_fail "the kept token was not sent: $(last_session)"
if last_session | grep -qx dialog; then e2e_fail "the dialog showed though the token was valid"; fi
e2e_wait_for 5 eval '[ "$(cat "$token_file")" != "$kept" ]' || e2e_fail "the token was not replaced"
e2e_log "restored without the dialog"

# (d)
: >"$portal_tokens"  # the portal forgot every token, as after the user revoked it
kept=$(cat "$token_file")
start_program
last_session | grep -qx dialog || e2e_fail "no dialog for a token the portal does not know: $(last_session)"
e2e_wait_for 5 eval '[ "$(cat "$token_file")" != "$kept" ]' || e2e_fail "the rejected token was kept"
e2e_log "a rejected token: the dialog again, a new token"

# (e)
: >"$portal_tokens"
start_portal refused 2
start_program
last_session | grep -qx refused || e2e_fail "not refused: $(last_session)"
e2e_wait_for 5 grep -q 'the desktop refused the keyboard' "$E2E_APP_LOG" || e2e_fail "standard error says nothing"
keys=$(keys_in_log)
asked=$(grep -c '^create$' "$portal_log")
p4='A post the desktop refused'
schedule "$p4"
e2e_wait_for 15 eval '[ -n "$(outcome "$p4")" ]' || e2e_fail "nothing in History.db for the refused post"
[ "$(outcome "$p4")" = "not sent: the desktop refused the keyboard" ] || e2e_fail "History.db says '$(outcome "$p4")'"
sleep 3
if logged "$(record opened "$p4")"; then e2e_fail "the refused post was opened"; fi
[ "$(keys_in_log)" -eq "$keys" ] || e2e_fail "keys went after the refusal"
[ "$(grep -c '^create$' "$portal_log")" -eq "$asked" ] || e2e_fail "asked again behind the user's back"
e2e_log "refused: logged with the reason, no key, not asked again"

[ "$(grep -c '"posted"' "$server_log")" -eq 2 ] || e2e_fail "the server saw:$(printf '\n%s' "$(cat "$server_log")")"
e2e_log "PASS"
