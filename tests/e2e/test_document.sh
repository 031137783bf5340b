#!/usr/bin/env bash
# The post's document, told through the accessibility bus: Firefox ESR (then chromium, with its
# renderer's accessibility on) on a private session bus whose accessibility bus is on
# (org.a11y.Status IsEnabled), already running, as the default browser.
#  (a) a post whose page is the compose page goes out once; History.db says sent;
#  (b) the page the submit leads to keeps the compose page's title (for a text holding
#      "[same title]"): the document's address has moved on, History.db says sent;
#  (c) the service sends the browser on to a sign-in page of another site (for a text holding
#      "[signed out]"): the page's title follows the loading tab as the compose page's would,
#      but the document is another site's. The sign-in page receives no key; History.db gives
#      that reason.
# Usage: test_document.sh PATH_TO_postclock [firefox|chromium]   (without one: both in turn)
if [ -z "${2:-}" ]; then
  for browser in firefox chromium; do
    bash "$0" "${1:-}" "$browser" || exit 1
  done
  exit 0
fi
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
export E2E_BROWSER=$2 E2E_CHROMIUM_FLAGS=--force-renderer-accessibility
source "$E2E_DIR/browser.sh"
browser_setup
# The bus launcher is started by the test's session bus, which ends it.
browser_accessibility_on

e2e_start_x 1280 800
e2e_start_wm
browser_warm_up
e2e_log "$browser_kind runs with the accessibility bus on"

app=$(e2e_app_folder)
printf 'http://127.0.0.1:%s/compose?url=\r\n&via=\r\n' "$port" >"$app/Data/Url.ini"
E2E_APP_LOG="$app.log"
"$app/postclock" --start >"$E2E_APP_LOG" 2>&1 &
E2E_APP_PID=$!
e2e_track "$E2E_APP_PID"
e2e_wait_window "$E2E_APP_PID" >/dev/null

failures=()

# (a) The compose page.
p1="A post into its own page"
schedule "$p1"
expect_record opened "$p1" 15
if e2e_wait_for 20 logged "$(record posted "$p1")" && e2e_wait_for 15 history_has sent "$p1"; then
  e2e_log "the post went out; History.db says sent"
else
  failures+=("(a) the server saw $(grep -c '"posted"' "$server_log") posted; History.db has: $(cat "$app/Data/History.db" 2>/dev/null)")
fi
sleep 6 # past the tab's closing
[ "$(grep -cFx -- "$(record posted "$p1")" "$server_log")" -le 1 ] || failures+=("(a) the post went out more than once")

# (b) The result under the compose page's own title: its address has moved on.
p2="A post whose result keeps its title [same title]"
schedule "$p2"
expect_record opened "$p2" 15
e2e_wait_for 20 logged "$(record posted "$p2")" || failures+=("(b) not posted: $(cat "$server_log")")
e2e_wait_for 15 eval 'grep -qF "	$p2	" "$app/Data/History.db" 2>/dev/null' || failures+=("(b) nothing in History.db")
history_has sent "$p2" || failures+=("(b) History.db has: $(cat "$app/Data/History.db" 2>/dev/null)")
[ "$(grep -cFx -- "$(record posted "$p2")" "$server_log")" -le 1 ] || failures+=("(b) the post went out more than once")

# (c) Signed out: the sign-in page of another site.
p3="A post while signed out [signed out]"
schedule "$p3"
expect_record opened "$p3" 15
e2e_wait_for 45 eval 'grep -qF "	$p3	" "$app/Data/History.db" 2>/dev/null' || failures+=("(c) nothing in History.db")
keys=$(grep -c '"kind": "key"' "$server_log" || true)
[ "$keys" = 0 ] || failures+=("(c) the sign-in page received $keys keys: $(grep '"kind": "key"' "$server_log" | tr '\n' ' ')")
if logged "$(record "signed in" "")"; then failures+=("(c) the sign-in form was submitted"); fi
grep -qF "	not sent: the page in front was another site's (localhost)	$p3	" "$app/Data/History.db" 2>/dev/null ||
  failures+=("(c) History.db has: $(cat "$app/Data/History.db" 2>/dev/null)")

[ "${#failures[@]}" -eq 0 ] || e2e_fail "$browser_kind:$(printf '\n  %s' "${failures[@]}")"
e2e_log "PASS ($browser_kind)"
