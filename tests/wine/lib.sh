# Shared by the Wine end-to-end tests: the Windows program under Wine in a private X server,
# in a fresh Wine prefix, with the desktop isolation and helpers of tests/e2e/lib.sh.
#
#   source "$(dirname "$0")/lib.sh"
#   wine_setup "$1" "$2"            # postclock.exe, the folder of the test helpers
#   e2e_start_x; e2e_start_wm; wine_boot
#   app=$(wine_app_folder)          # then write files into "$app/Data" as the test needs
#   wine_start_app "$app"; wid=$(wine_wait_window)
#
# Every process started here is recorded and ended in reverse order on exit, and the prefix's
# wineserver is told to end what is left in that prefix; nothing is ever killed by name.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WINE_TITLE="Postclock - scheduled posts, by the Postclock developers"
WINE_HELPERS=""

wine_cleanup() {
  local rc=$?
  set +e
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1
  (exit "$rc")
  e2e_cleanup
}

# Checks the tools and makes the isolated session; the Wine prefix lives in it.
wine_setup() {
  local exe=${1:-} helpers=${2:-}
  [ -n "$exe" ] && [ -f "$exe" ] || e2e_fail "usage: $0 PATH_TO_postclock.exe HELPERS_FOLDER"
  [ -f "$helpers/postclock_keylog.exe" ] && [ -f "$helpers/postclock_record_args.exe" ] &&
    [ -f "$helpers/postclock_tooltips.exe" ] ||
    e2e_fail "the test helpers are missing in '$helpers'"
  local tool
  for tool in wine wineserver winepath; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh --test)"
  done
  chmod +x "$exe" 2>/dev/null || true
  e2e_setup "$exe"
  trap wine_cleanup EXIT
  WINE_HELPERS=$(cd "$helpers" && pwd)
  export WINEPREFIX="$E2E_TMP/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# A fresh prefix (about 15 s). Call after e2e_start_x, so that Wine's desktop uses that display.
# wineboot was once seen to fail and pass again at once: three tries, each on a fresh prefix.
wine_boot() {
  local try
  for try in 1 2 3; do
    wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 && wineserver -w && return 0
    e2e_log "wineboot failed (try $try): $(tail -n 3 "$E2E_TMP/wineboot.log")"
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  done
  e2e_fail "wineboot failed three times: $(cat "$E2E_TMP/wineboot.log")"
}

# The Windows path of a Unix path, as the program sees it.
wine_path() { winepath -w "$1" 2>/dev/null; }

# A fresh application folder holding postclock.exe and a copy of the sample Data folder, under
# a parent folder whose name is PARENT (default "app"); prints its path.
wine_app_folder() {
  local parent="$E2E_TMP/${1:-app}" folder
  mkdir -p "$parent"
  folder=$(mktemp -d "$parent/postclock.XXXXXX")
  cp "$E2E_BINARY" "$folder/postclock.exe"
  cp -R "$E2E_SAMPLE_DATA" "$folder/Data"
  printf '%s\n' "$folder"
}

# Starts the program of an application folder; its id is in E2E_APP_PID.
wine_start_app() {
  E2E_APP_LOG="$1.log"
  wine "$1/postclock.exe" >"$E2E_APP_LOG" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
  e2e_log "postclock.exe started as $E2E_APP_PID"
}

# Runs postclock.exe of folder APP with ARGS and waits up to 60 s for it to end: its output in
# $E2E_TMP/out and $E2E_TMP/err, its status in E2E_EXIT_STATUS.
wine_run_exe() {
  local app=$1 pid
  shift
  wine "$app/postclock.exe" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  pid=$!
  e2e_track "$pid"
  e2e_wait_exit "$pid" 60 || e2e_fail "postclock.exe $* still runs after 60 s"
}

# Registers the key-logging stand-in as the program for https, as a Windows browser registers
# itself: it gets each address as its argument, writes "open ADDRESS" and then the keys it
# receives to LOG, and shows a window that takes the focus.
wine_record_browser() {
  local log=$1
  : >"$log"
  wine reg add 'HKCR\https\shell\open\command' /ve /f \
    /d "\"$(wine_path "$WINE_HELPERS/postclock_keylog.exe")\" \"$(wine_path "$log")\" \"%1\"" >/dev/null 2>&1 ||
    e2e_fail "could not register the recording browser for https"
}

# Url.ini of APP's data folder with the address parts of a compose page on service.example,
# written with CR LF as a Windows editor saves it.
wine_compose_url_ini() {
  printf '%s\r\n' 'https://service.example/compose?url=' '&via=postclock' >"$1/Data/Url.ini"
}

# The program's window, found by its caption; prints its id.
wine_wait_window() { e2e_wait_window_named "$WINE_TITLE" "${1:-30}" || e2e_fail "no window titled '$WINE_TITLE'"; }

# A schedule line due SECONDS from now, in the clock text the program shows under Wine's
# default English locale (12-hour, no leading zero on the hour, e.g. 4:05:09 PM).
wine_time_in() { date -d "@$(($(date +%s) + $1))" '+%-I:%M:%S %p'; }
