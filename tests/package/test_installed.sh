#!/usr/bin/env bash
# The Debian package as a user meets it: installed with apt, started from the PATH with a fresh
# home, where it makes its data folder, then removed again. Needs root for apt-get.
# Usage: tests/package/test_installed.sh build-deb/postclock_VERSION_amd64.deb
source "$(dirname "$0")/../e2e/lib.sh"

deb=$(realpath "${1:?usage: $0 PACKAGE.deb}")
version=$(dpkg-deb --field "$deb" Version)

remove_package() {
  local rc=$?
  apt-get remove -y -q postclock >/dev/null 2>&1 || true
  return "$rc"
}

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null
e2e_setup "$(command -v postclock)"
trap 'remove_package; e2e_cleanup' EXIT
[ "$E2E_BINARY" = /usr/bin/postclock ] || e2e_fail "postclock on the PATH is $E2E_BINARY"
[ "$(postclock --version)" = "postclock $version" ] || e2e_fail "postclock --version: $(postclock --version)"

# The XDG default, as on a desktop that does not set the variable.
unset XDG_DATA_HOME
data=$HOME/.local/share/postclock/Data
e2e_start_x
e2e_start_wm
log=$E2E_TMP/postclock.log
postclock >"$log" 2>&1 &
pid=$!
e2e_track "$pid"
E2E_APP_LOG=$log
e2e_wait_window "$pid" 30 >/dev/null
cmp -s /usr/share/postclock/Url.ini "$data/Url.ini" || e2e_fail "no sample Url.ini in $data"
[ -f "$data/Scheduled.db" ] && [ ! -s "$data/Scheduled.db" ] || e2e_fail "no empty Scheduled.db in $data"
e2e_log "the data folder was made in $data"

# --check reads the same folder.
printf '25:00:00 --- never\n' >"$data/Scheduled.db"
status=0
out=$(postclock --check) || status=$?
[ "$status" -eq 1 ] && [[ "$out" == "$data/Scheduled.db:1: "* ]] || e2e_fail "postclock --check ($status): $out"

kill -TERM "$pid"
e2e_wait_for 20 eval '! e2e_running '"$pid" || e2e_fail "postclock did not end on SIGTERM"
apt-get remove -y -q postclock >/dev/null
[ ! -e /usr/bin/postclock ] || e2e_fail "/usr/bin/postclock is still there after the removal"
e2e_log "PASS: installed, started, made its data folder, removed"
