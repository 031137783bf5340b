#!/usr/bin/env bash
# Builds the Debian package build-deb/postclock_VERSION_amd64.deb: /usr/bin/postclock, the menu
# entry, the icons, the AppStream metadata, the man page and the help page, with the
# dependencies dpkg-shlibdeps finds; then checks it with lintian and appstreamcli.
# Usage: scripts/build-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
out=$PWD/build-deb
umask 022

# Debian's hardening flags (relro, fortify, stack protector), as a package build would use.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DPOSTCLOCK_SYSTEM_LAYOUT=ON \
      -DPOSTCLOCK_WERROR=ON -DPOSTCLOCK_BENCH=OFF
cmake --build "$out/build" -j"$(nproc)" --target postclock postclock_icons
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")

root=$out/root
rm -rf "$root"
DESTDIR=$root cmake --install "$out/build" --strip >/dev/null
doc=$root/usr/share/doc/postclock
mkdir -p "$doc"
gzip -9n "$root/usr/share/man/man1/postclock.1"
cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: postclock

Files: *
Copyright: $(date -u +%Y) the Postclock developers
License: no-license-given
 The authors have not published a licence for this program yet.
COPYRIGHT
# A native package: the project's own change log in the Debian form.
{
  printf 'postclock (%s) unstable; urgency=medium\n\n' "$version"
  printf '  * Built from commit %s.\n\n' "$(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  printf ' -- Postclock developers <maintainers@postclock.example>  %s\n' "$(date -uR)"
} | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package list from debian/control in the folder it runs in.
meta=$out/meta
rm -rf "$meta"
mkdir -p "$meta/debian" "$root/DEBIAN"
printf 'Source: postclock\n\nPackage: postclock\nArchitecture: amd64\n' >"$meta/debian/control"
depends=$(cd "$meta" && dpkg-shlibdeps -O -e"$root/usr/bin/postclock" | sed -n 's/^shlibs:Depends=//p')
cat >"$root/DEBIAN/control" <<CONTROL
Package: postclock
Version: $version
Architecture: amd64
Maintainer: Postclock developers <maintainers@postclock.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends, xdg-utils
Recommends: qt6-wayland
Section: net
Priority: optional
Description: publish short posts at the times of day in a schedule
 Postclock publishes short text posts on a micro-blogging web service at
 the times of day listed in a schedule file. It opens each due post as a
 web address in the default browser, where the user is signed in, and
 types the keys that submit it and close the tab.
 .
 Each user's schedule and settings live in ~/.local/share/postclock/Data,
 made at the first start.
CONTROL
deb=$out/postclock_${version}_amd64.deb
rm -f "$out"/postclock_*_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"

appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.postclock.metainfo.xml"
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
