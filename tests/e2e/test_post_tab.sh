#!/usr/bin/env bash
# The post's tab followed through its loading, in a real browser already running (chromium, then
# Firefox ESR), whose first tab is the user's mail page: it records every key it receives and
# retitles itself "(1) Mail" once it comes back into view. The compose page answers 4 s late.
#  (a) a post whose page comes 4 s after the open goes out once, and History.db says sent;
#  (b) the user goes back to the mail tab right after the next post opens, and it retitles: the
#      mail page receives no key, and the post is logged "not sent: ..." in History.db.
# firefox-a11y is Firefox with the accessibility bus on, so that it tells its documents: the
# mail tab is on the service's host too, and only the chain of titles keeps the keys from it.
# Usage: test_post_tab.sh PATH_TO_postclock [chromium|firefox|firefox-a11y]   (without one: all
# three in turn)
if [ -z "${2:-}" ]; then
  for browser in chromium firefox firefox-a11y; do
    bash "$0" "${1:-}" "$browser" || exit 1
  done
  exit 0
fi
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
export E2E_BROWSER=${2%-a11y}
source "$E2E_DIR/browser.sh"
browser_setup
[ "$2" = "$E2E_BROWSER" ] || browser_accessibility_on

e2e_start_x 1280 800
e2e_start_wm
browser_warm_up /mail Mail
e2e_log "$browser_kind runs, its mail tab in front"

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/late/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
e2e_start_app "$app"
wid=$(e2e_wait_window "$E2E_APP_PID")
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
e2e_wait_for 5 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]' || e2e_fail "the program's window did not come forward"
e2e_click_control "$wid" StartButton
e2e_wait_for 5 e2e_bar_is "$wid" running || e2e_fail "status bar after the click on '>': $(e2e_bar_state "$wid")"

# The user is in the browser, on the mail tab, when each post falls due.
to_mail_tab() {
  xdotool windowactivate --sync "$browser_window" >/dev/null 2>&1 || true
  if [ "$browser_kind" = firefox ]; then xdotool key --clearmodifiers alt+1; else xdotool key --clearmodifiers ctrl+1; fi
}
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
on_mail() { case $(active_title) in *"Mail$browser_suffix") return 0 ;; esac; return 1; }
# The mail tab in front, done retitling; its title is in `mail_title`.
settle_on_mail() {
  to_mail_tab
  e2e_wait_for 5 on_mail || e2e_fail "the mail tab is not in front: $(active_title)"
  sleep 1.5
  mail_title=$(active_title)
}
failures=()

# (a) The slow page.
settle_on_mail
p1="A post whose page comes 4 s late"
schedule "$p1"
expect_record opened "$p1" 15
if e2e_wait_for 25 logged "$(record posted "$p1")" && e2e_wait_for 10 history_has sent "$p1"; then
  e2e_log "the slow page's post went out; History.db says sent"
else
  failures+=("(a) the slow page's post: the server saw: $(grep -c '"posted"' "$server_log") posted; History.db has: $(cat "$app/Data/History.db" 2>/dev/null)")
fi
sleep 6 # past the tab's closing
[ "$(grep -cFx -- "$(record posted "$p1")" "$server_log")" -le 1 ] || failures+=("(a) the post went out more than once")

# (b) The user goes back to the mail tab right after the open; it retitles.
settle_on_mail
: >"$E2E_TMP/keys.before"
grep '"kind": "key"' "$server_log" >"$E2E_TMP/keys.before" || true
p2="A post opened while the user reads mail"
schedule "$p2"
e2e_wait_for 15 eval '[ "$(active_title)" != "$mail_title" ]' || e2e_fail "the post's tab did not come forward"
opened_at=$SECONDS
# Half a second on the post's tab: a browser may not hide the tab before for less.
sleep 0.5
to_mail_tab
e2e_log "back on the mail tab, $(active_title)"
e2e_wait_for 5 eval 'on_mail && [ "$(active_title)" != "$mail_title" ]' || e2e_fail "the mail tab did not retitle: $(active_title)"
e2e_wait_for 40 eval '[ $SECONDS -gt $((opened_at + 33)) ]'
keys=$(grep '"kind": "key"' "$server_log" | grep -vxFf "$E2E_TMP/keys.before" || true)
[ -z "$keys" ] || failures+=("(b) the mail page received keys: $(printf '%s ' $keys)")
if logged "$(record posted "$p2")"; then failures+=("(b) the post was submitted"); fi
grep -q "	not sent: [^	]*	$p2	" "$app/Data/History.db" 2>/dev/null ||
  failures+=("(b) History.db has: $(cat "$app/Data/History.db" 2>/dev/null)")
# The mail page does record what reaches it: a key typed into it now shows.
if [ -z "$keys" ]; then
  to_mail_tab
  xdotool key --clearmodifiers x
  e2e_wait_for 5 logged "$(record key x)" || e2e_fail "the mail page records no keys: the check above proves nothing"
fi

[ "${#failures[@]}" -eq 0 ] || e2e_fail "$browser_kind:$(printf '\n  %s' "${failures[@]}")"
e2e_log "PASS ($browser_kind)"
