# Publishing through a real browser, for the end-to-end tests that need one: chromium (or, with
# E2E_BROWSER=firefox, Firefox ESR), chosen in the XDG default-application settings the way its
# own desktop file names it, and a stand-in for the service's compose page on 127.0.0.1. Source
# it after lib.sh and e2e_setup:
#
#   source "$(dirname "$0")/browser.sh"
#   browser_setup                   # the handler and the server; sets port and server_log
#   e2e_start_x; e2e_start_wm
#   browser_warm_up                 # a running browser; sets browser_window and titles

browser_kind=${E2E_BROWSER:-chromium}
case $browser_kind in
  chromium) browser_program=chromium browser_class=chromium browser_suffix=" - Chromium" ;;
  firefox) browser_program=firefox-esr browser_class=firefox-esr browser_suffix=" — Mozilla Firefox" ;;
  *) e2e_fail "E2E_BROWSER=$browser_kind: chromium or firefox" ;;
esac
for tool in "$browser_program" xdg-open stdbuf python3; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
done

# Browser processes are started by xdg-open on the program's behalf, not by this script: the
# handler records each id, and they are ended, by id, before everything else.
profile="$E2E_TMP/browser-profile"
browser_pids="$E2E_TMP/browser.pids"
# Whether process PID runs with this test's browser profile on its command line.
names_profile() { { tr '\0' ' ' <"/proc/$1/cmdline"; } 2>/dev/null | grep -qF -- "$profile"; }
# The browser's processes: the recorded ones that still run it, every process under them, and
# the crash handlers that it leaves to init (they name the profile too).
browser_processes() {
  local roots="" pid dir
  if [ -s "$browser_pids" ]; then
    while read -r pid; do names_profile "$pid" && roots+=" $pid"; done <"$browser_pids"
  fi
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    names_profile "$pid" && roots+=" $pid"
  done
  [ -n "$roots" ] || return 0
  ps -eo pid=,ppid= | awk -v roots="$roots" '
    BEGIN {n = split(roots, r, " "); for (i = 1; i <= n; i++) keep[r[i]] = 1}
    {parent[$1] = $2}
    END {
      do {
        grown = 0
        for (p in parent) if (!(p in keep) && (parent[p] in keep)) {keep[p] = 1; grown = 1}
      } while (grown)
      for (p in keep) print p
    }'
}
# Asks the browser to end, by the ids it recorded, and waits for all of its processes, so that
# none still writes into its profile when the test's folder is removed.
end_browser() {
  local all pid n i
  all=$(browser_processes)
  [ -n "$all" ] || return 0
  while read -r pid; do
    names_profile "$pid" && kill -TERM "$pid" 2>/dev/null
  done <"$browser_pids"
  for n in TERM KILL; do
    for ((i = 0; i < 50; i++)); do
      all=$(for pid in $all; do e2e_running "$pid" && echo "$pid"; done)
      [ -z "$all" ] && return 0
      sleep 0.1
    done
    [ "$n" = TERM ] && for pid in $all; do kill -KILL "$pid" 2>/dev/null; done
  done
  return 0
}
browser_cleanup() {
  local rc=$?
  set +e
  end_browser
  (exit "$rc")
  e2e_cleanup
}
trap browser_cleanup EXIT

# Firefox ESR on this test's profile, without its first-run pages. A copy started for an
# address hands it to the running one over the session bus: a private bus for the test.
browser_setup_firefox() {
  cat >"$profile/user.js" <<EOT
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.sessionstore.resume_from_crash", false);
EOT
  cat >"$E2E_TMP/bin/browser" <<EOT
#!/bin/sh
echo \$\$ >>'$browser_pids'
exec firefox-esr --profile '$profile' "\$@" >>'$E2E_TMP/browser.log' 2>&1
EOT
  browser_private_bus
}

# A session bus of the test's own, for the browser and the program.
browser_private_bus() {
  [ -z "${browser_bus:-}" ] || return 0
  command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/install-deps.sh --test)"
  dbus-daemon --session --fork --print-address=1 --print-pid=2 >"$E2E_TMP/bus.address" 2>"$E2E_TMP/bus.pid" ||
    e2e_fail "dbus-daemon did not start"
  e2e_track "$(cat "$E2E_TMP/bus.pid")"
  browser_bus=$(cat "$E2E_TMP/bus.address")
  export DBUS_SESSION_BUS_ADDRESS=$browser_bus
}

# The browser handler, chromium on this test's own profile recording its id, as the desktop's
# default for web addresses; its desktop file names the class of its windows, as chromium's own
# does. With "wrapped", the desktop file runs the script through env with a variable of its own
# and names no class, as custom launchers do. Then the service's compose page; its port is in
# `port`, its record in `server_log`.
browser_setup() {
  local exec_line="$E2E_TMP/bin/browser %u" wm_class="StartupWMClass=$browser_class"
  if [ "${1:-}" = wrapped ]; then
    exec_line="env POSTCLOCK_TEST_WRAPPER=1 $E2E_TMP/bin/browser %u"
    wm_class=""
  fi
  mkdir -p "$profile" "$E2E_TMP/bin" "$XDG_DATA_HOME/applications"
  if [ "$browser_kind" = firefox ]; then
    browser_setup_firefox
  else
    cat >"$E2E_TMP/bin/browser" <<EOT
#!/bin/sh
echo \$\$ >>'$browser_pids'
exec chromium --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \\
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \\
  --password-store=basic --user-data-dir='$profile' ${E2E_CHROMIUM_FLAGS:-} "\$@" >>'$E2E_TMP/browser.log' 2>&1
EOT
  fi
  chmod +x "$E2E_TMP/bin/browser"
  cat >"$XDG_DATA_HOME/applications/test-browser.desktop" <<EOT
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$exec_line
$wm_class
MimeType=x-scheme-handler/http;x-scheme-handler/https;
EOT
  cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOT
[Default Applications]
x-scheme-handler/http=test-browser.desktop
x-scheme-handler/https=test-browser.desktop
EOT

  server_log="$E2E_TMP/server.log"
  : >"$server_log"
  python3 "$E2E_DIR/compose_server.py" "$E2E_TMP/port" "$server_log" >"$E2E_TMP/server.out" 2>&1 &
  e2e_track $!
  e2e_wait_for 10 test -s "$E2E_TMP/port" || e2e_fail "the compose server did not start: $(cat "$E2E_TMP/server.out")"
  port=$(cat "$E2E_TMP/port")
}

# The server's record of one event, as the line it writes.
record() { python3 -c 'import json, sys; print(json.dumps({"kind": sys.argv[1], "text": sys.argv[2]}, ensure_ascii=False))' "$@"; }
logged() { grep -Fxq -- "$1" "$server_log"; }
# Waits up to SECONDS for the server's record of KIND for TEXT; on failure also shows the log of
# the program in the application folder `app`, when there is one.
expect_record() {
  local kind=$1 text=$2 seconds=$3 line
  line=$(record "$kind" "$text")
  e2e_wait_for "$seconds" logged "$line" ||
    e2e_fail "the server has no '$kind' for '$text' after ${seconds}s; it has:$(printf '\n%s' "$(cat "$server_log")")$(printf '\nErrors.db:\n%s' "$(cat "${app:-}/Data/Errors.db" 2>/dev/null)")$(printf '\nHistory.db:\n%s' "$(cat "${app:-}/Data/History.db" 2>/dev/null)")"
  e2e_log "$kind: $text"
}

# A browser that is already running, so that a post's page shows well within the program's
# five seconds; it is reached the way the program reaches it, through xdg-open. Its window is
# in `browser_window`, and every title that window takes on from now is in the file `titles`,
# one a line. Another first page than the warm-up: browser_warm_up PATH TITLE (its own title).
browser_warm_up() {
  local path=${1:-"/compose?url=&text=warm-up&via="}
  warm_title="${2:-Compose - warm-up}$browser_suffix"
  xdg-open "http://127.0.0.1:$port$path" >"$E2E_TMP/xdg-open.log" 2>&1 &
  e2e_track $!
  browser_window=$(e2e_wait_window_named "$warm_title" 60) ||
    e2e_fail "xdg-open showed no browser window: $(cat "$E2E_TMP/xdg-open.log" "$E2E_TMP/browser.log" 2>/dev/null)"
  titles="$E2E_TMP/titles"
  stdbuf -oL xprop -spy -id "$browser_window" _NET_WM_NAME >"$titles" 2>/dev/null &
  e2e_track $!
}

# Turns the accessibility bus on in the test's own session bus, as a desktop does for its
# assistive tools (the program never does it itself): browsers started after it tell their
# documents.
browser_accessibility_on() {
  browser_private_bus
  command -v gdbus >/dev/null || e2e_fail "gdbus is missing (scripts/install-deps.sh --test)"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null ||
    e2e_fail "the accessibility bus did not start"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled | grep -q true ||
    e2e_fail "the accessibility bus is not on"
  unset GNOME_ACCESSIBILITY
}

# Makes TEXT the schedule's one post, due three seconds from now; the file is replaced whole, as
# an editor saves it. Needs `app`, the application folder.
schedule() {
  printf '%s --- %s\r\n' "$(date -d "@$(($(date +%s) + 3))" +%T)" "$1" >"$app/Data/Scheduled.db.new"
  mv "$app/Data/Scheduled.db.new" "$app/Data/Scheduled.db"
}
# Whether History.db has OUTCOME for TEXT.
history_has() { grep -Fq -- $'\t'"$1"$'\t'"$2"$'\t' "$app/Data/History.db" 2>/dev/null; }
