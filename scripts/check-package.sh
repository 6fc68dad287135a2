#!/usr/bin/env bash
# The package round trip: builds the .deb, installs it with apt-get, runs the installed
# /usr/bin/ravelinth once on Xvfb, finds its manual page with man, and removes the package
# again, leaving the machine's packages as they were. Refuses to run where ravelinth is
# installed already, so that a user's own copy is never replaced or removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Waits for the dpkg lock rather than failing when another apt run holds it.
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"
}

state=$(dpkg-query -W -f='${Status}' ravelinth 2>/dev/null || true)
case "$state" in
  "" | *not-installed) ;;
  *)
    echo "check-package: refusing to run: the package ravelinth is on this machine ($state)." >&2
    echo "Remove it first (apt-get purge ravelinth); this check installs and removes its own." >&2
    exit 1
    ;;
esac
for path in /usr/bin/ravelinth /usr/share/man/man1/ravelinth.1.gz /usr/bin/ravelinth-open \
  /usr/share/applications/ravelinth.desktop; do
  if [ -e "$path" ]; then
    echo "check-package: refusing to run: $path exists and belongs to no package." >&2
    exit 1
  fi
done

fail() {
  echo "check-package: $*" >&2
  exit 1
}

tmp=$(mktemp -d)
installed=
pulled=
cleanup() {
  if [ -n "$installed" ]; then
    # shellcheck disable=SC2086 # one word a package
    apt_get purge ravelinth $pulled >/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

scripts/package.sh
debs=(build-release/ravelinth_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "not exactly one .deb in build-release/"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)

# Reproducible under any umask: two more builds, each in a clean folder of its own, give the
# same bytes as build-release's, and lintian finds no error or warning in any of them.
for mask in 002 022; do
  (umask "$mask" && scripts/package.sh "$tmp/umask-$mask" >"$tmp/umask-$mask.log" 2>&1) ||
    { cat "$tmp/umask-$mask.log" >&2; fail "the package did not build under umask $mask"; }
  cmp "${debs[0]}" "$tmp/umask-$mask/${debs[0]##*/}" ||
    fail "the package built under umask $mask in a clean folder differs from ${debs[0]}"
done
echo "check-package: three builds, under umask 002 and 022, byte for byte the same"
# No tag at all, as for Debian's own viewers: not even the informational ones (a section
# dh_strip would have dropped). Lintian says it would rather not run as root, on standard error.
for deb in "${debs[0]}" "$tmp"/umask-*/ravelinth_*.deb; do
  status=0
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" 2>/dev/null ||
    status=$?
  [ "$status" -eq 0 ] || fail "lintian reports the tags above on $deb (status $status)"
done
echo "check-package: lintian --pedantic --display-info reports no tag"

# What the package ships, checked by the tools that read it: the manual pages, the AppStream
# metainfo against the tree it describes (its launchable desktop entry), the changelog.
mkdir "$tmp/tree"
dpkg-deb -x "${debs[0]}" "$tmp/tree"
for page in ravelinth ravelinth-open; do
  mandoc -Tlint -W style "$tmp/tree/usr/share/man/man1/$page.1.gz" ||
    fail "mandoc finds the problems above in the manual page of $page"
done
date=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}" +%Y-%m-%d)
zgrep -q "^\.TH RAVELINTH 1 \"$date\"" "$tmp/tree/usr/share/man/man1/ravelinth.1.gz" ||
  fail "the manual page is not dated $date, SOURCE_DATE_EPOCH's day (the last commit's)"
appstreamcli validate-tree --no-net "$tmp/tree" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
grep -q "<release version=\"$version\" date=\"$date\"/>" \
  "$tmp/tree/usr/share/metainfo/example.lanvel_quessart.Ravelinth.metainfo.xml" ||
  fail "the metainfo's release is not $version of $date"
[ "$(dpkg-parsechangelog -l "$tmp/tree/usr/share/doc/ravelinth/changelog.gz" -S Version)" = \
  "$version" ] || fail "the changelog's newest entry is not $version"
echo "check-package: manual pages, metainfo and changelog accepted by mandoc and appstreamcli"

# The package and its manual page both carry the project's version.
[ "$(dpkg-deb -f "${debs[0]}" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "${debs[0]}" Depends | grep -q libglut || fail "no library dependencies worked out"
dpkg-deb --fsys-tarfile "${debs[0]}" | tar -xO ./usr/share/man/man1/ravelinth.1.gz | gzip -dc |
  grep -q "^\.TH RAVELINTH 1 .*\"ravelinth $version\"" || fail "manual page not of $version"

# What the package holds, as dpkg-deb lists it; what of it reaches the disk is dpkg's to decide
# (path-exclude in /etc/dpkg/dpkg.cfg.d, as Debian's minimal images use to leave out manual pages
# and documents). The manual pages are put back for this check with --path-include, which
# changes nothing where dpkg leaves nothing out, so that man can find them.
contents=$(dpkg-deb --fsys-tarfile "${debs[0]}" | tar -t)
for path in usr/bin/ravelinth usr/share/man/man1/ravelinth.1.gz usr/bin/ravelinth-open \
  usr/share/man/man1/ravelinth-open.1.gz usr/share/applications/ravelinth.desktop \
  usr/share/icons/hicolor/scalable/apps/ravelinth.svg \
  usr/share/doc/ravelinth/README.md usr/share/doc/ravelinth/copyright \
  usr/share/doc/ravelinth/changelog.gz \
  usr/share/metainfo/example.lanvel_quessart.Ravelinth.metainfo.xml; do
  grep -qxF "./$path" <<<"$contents" || fail "the package holds no /$path"
done
man_page=/usr/share/man/man1/ravelinth.1.gz
open_page=/usr/share/man/man1/ravelinth-open.1.gz
dpkg_options=(-o "DPkg::Options::=--path-include=$man_page"
  -o "DPkg::Options::=--path-include=$open_page")

# apt reads the local .deb as its unprivileged user: a copy in a folder it may enter.
chmod 755 "$tmp"
deb="$tmp/${debs[0]##*/}"
cp "${debs[0]}" "$deb"
chmod 644 "$deb"

# What apt would do besides adding ravelinth: new packages are removed again afterwards; an
# upgrade or removal of a package already here could not be undone, so it stops the check.
plan=$(apt-get install -s --no-install-recommends "$deb" |
  awk '$1 ~ /^(Inst|Remv|Purg)$/ && $2 != "ravelinth"')
lasting=$(grep -v '^Inst [^ ]* (' <<<"$plan" || true)
[ -z "$lasting" ] || fail "installing would change packages that are here already: $lasting"
pulled=$(awk '{ printf "%s%s", sep, $2; sep = " " }' <<<"$plan")

echo "check-package: installing ${deb##*/}${pulled:+ with $pulled}"
installed=yes
apt_get "${dpkg_options[@]}" install --no-install-recommends "$deb" >/dev/null
[ -x /usr/bin/ravelinth ] || fail "/usr/bin/ravelinth is not there after installing"

scripts/with-xvfb.sh 1024x768x24 tests/install/installed_run.sh /usr/bin/ravelinth samples/image.bmp
scripts/with-xvfb.sh 1024x768x24 tests/install/desktop_entry_run.sh /usr samples/image.bmp \
  tests/data/bmpsuite/g/rgb32.bmp
# desktop-file-utils' dpkg trigger registers the entry for its types; nothing of ours does.
grep -q '^image/bmp=.*ravelinth\.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "the desktop entry is not registered for image/bmp after installing"

found=$(man -w ravelinth) || fail "man does not find ravelinth"
[ "$found" = "$man_page" ] || fail "man finds $found, not $man_page"
MANPAGER=cat MANWIDTH=80 man ravelinth 2>/dev/null | grep -q "^ravelinth $version " ||
  fail "man ravelinth does not show the page of version $version"
echo "check-package: man ravelinth shows the manual page of version $version"
[ "$(man -w ravelinth-open)" = "$open_page" ] || fail "man does not find ravelinth-open"

# shellcheck disable=SC2086
apt_get purge ravelinth $pulled >/dev/null
installed=
for p in ravelinth $pulled; do
  state=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$state" in "" | *not-installed) ;; *) fail "$p is still installed ($state)" ;; esac
done
for path in /usr/bin/ravelinth "$man_page" /usr/share/doc/ravelinth /usr/bin/ravelinth-open \
  "$open_page" /usr/share/applications/ravelinth.desktop \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,128x128,256x256}/apps/ravelinth.png \
  /usr/share/icons/hicolor/scalable/apps/ravelinth.svg \
  /usr/share/metainfo/example.lanvel_quessart.Ravelinth.metainfo.xml; do
  [ ! -e "$path" ] || fail "$path is still there after removing the package"
done
echo "check-package: installed, ran, found its manual page, removed${pulled:+ with $pulled}"
