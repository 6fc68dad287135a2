#!/usr/bin/env bash
# The Debian package's release checks: the version kept in one place (bumped in a scratch
# clone), the source and binary packages built twice by scripts/package.sh (dpkg-buildpackage on
# a clean clone) and compared byte for byte, lintian on the .changes, the files the package ships
# read by their own tools, and the round trip: installed with apt-get, its manual pages found with
# man, the autopkgtest run on it with the null runner (debian/tests: the installed programs on
# Xvfb), and removed again, leaving the machine's packages as they were; beside it, the same in a
# clean system, with sbuild, autopkgtest and piuparts (scripts/check-package-chroot.sh). Refuses
# to run where ravelinth is installed already, so that a user's own copy is never replaced or
# removed.
# Leaves the packages in build-deb/, the clean system's in build-deb/chroot/.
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
clean_pid=
cleanup() {
  # The clean-system check, in a session of its own, goes with everything it started.
  [ -z "$clean_pid" ] || kill -- "-$clean_pid" 2>/dev/null || true
  if [ -n "$installed" ]; then
    # shellcheck disable=SC2086 # one word a package
    apt_get purge ravelinth $pulled >/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# Dated as Debian's builds are: by the newest entry of debian/changelog.
unset SOURCE_DATE_EPOCH
version=$(dpkg-parsechangelog -S Version)
date=$(date -u -d "@$(dpkg-parsechangelog -S Timestamp)" +%Y-%m-%d)

# Writes into $4 debian/changelog with an entry for version $1 on top: its urgency and the
# rest of its first line $2, its one item $3.
entry_on_top() {
  {
    printf 'ravelinth (%s) unstable; %s\n\n  * %s\n\n' "$1" "$2" "$3"
    printf ' -- Ravelinth developers <ravelinth@lanvel-quessart.example>  %s\n\n' \
      'Fri, 01 Jan 2027 12:00:00 +0000'
    cat debian/changelog
  } >"$4"
}

# The version in one place: in a scratch clone, project(VERSION) bumped alone stops the
# configure with a word on debian/changelog; with its entry there, the manual page and the
# metainfo carry the new version and the entry's date.
scratch=$tmp/bumped
git clone --quiet . "$scratch"
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<<"$version")
sed -i "s/^project(ravelinth VERSION $version /project(ravelinth VERSION $next /" \
  "$scratch/CMakeLists.txt"
grep -q "^project(ravelinth VERSION $next " "$scratch/CMakeLists.txt" ||
  fail "no 'project(ravelinth VERSION $version ' in CMakeLists.txt to bump"
if cmake -S "$scratch" -B "$scratch/build" -DRAVELINTH_TESTS=OFF >"$tmp/bumped.log" 2>&1; then
  fail "the version bumped to $next in CMakeLists.txt alone configures without a word"
fi
grep -q "debian/changelog's newest entry is $version, the project's version $next" \
  "$tmp/bumped.log" || { cat "$tmp/bumped.log" >&2; fail "the bumped version's failure names no file"; }
entry_on_top "$next" "urgency=medium" "The next release." "$scratch/debian/changelog"
cmake -S "$scratch" -B "$scratch/build" -DRAVELINTH_TESTS=OFF >"$tmp/bumped.log" 2>&1 ||
  { cat "$tmp/bumped.log" >&2; fail "the version bumped with its changelog entry does not configure"; }
grep -q "<release version=\"$next\" date=\"2027-01-01\"/>" \
  "$scratch/build/example.lanvel_quessart.Ravelinth.metainfo.xml" ||
  fail "the bumped metainfo's release is not $next of 2027-01-01"
grep -q "^\.TH RAVELINTH 1 \"2027-01-01\" \"ravelinth $next\"" "$scratch/build/man/ravelinth.1" ||
  fail "the bumped manual page is not of $next, 2027-01-01"
# A binNMU's entry on top of the release (as sbuild --binNMU=1 writes it) builds that release.
binnmu=$tmp/binnmu
git clone --quiet . "$binnmu"
entry_on_top "$version+b1" "urgency=low, binary-only=yes" \
  "Binary-only non-maintainer upload for $(dpkg-architecture -q DEB_HOST_ARCH); no source changes." \
  "$binnmu/debian/changelog"
cmake -S "$binnmu" -B "$binnmu/build" -DRAVELINTH_TESTS=OFF >"$tmp/binnmu.log" 2>&1 ||
  { cat "$tmp/binnmu.log" >&2; fail "a binNMU's changelog entry ($version+b1) stops the configure"; }
echo "check-package: project(VERSION) bumped alone fails on debian/changelog; with its entry, followed"
echo "check-package: a binNMU's entry ($version+b1) configures"

# Two builds, in clean clones in different folders, the second under another umask and without
# the build's tests (nocheck): the same bytes, source and binary packages alike. Where the clean
# system's check below can run, its sbuild builds with the tests and its packages are compared
# with these, so the first build leaves them out too rather than run them twice.
nocheck="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck"
first_options=${DEB_BUILD_OPTIONS-}
tested="with and without tests"
if clean_system=$(scripts/check-package-chroot.sh --can-run); then
  first_options=$nocheck
  tested="without tests (the clean system's build below runs them)"
else
  echo "$clean_system"
fi
DEB_BUILD_OPTIONS=$first_options scripts/package.sh build-deb
(umask 002 && DEB_BUILD_OPTIONS=$nocheck scripts/package.sh "$tmp/again" >"$tmp/again.log" 2>&1) ||
  { cat "$tmp/again.log" >&2; fail "the second build failed"; }
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=build-deb/ravelinth_${version}_$arch.deb
changes=build-deb/ravelinth_${version}_$arch.changes
for file in "$deb" "build-deb/ravelinth-dbgsym_${version}_$arch.deb" \
  "build-deb/ravelinth_$version.dsc" "build-deb/ravelinth_$version.tar.xz"; do
  [ -f "$file" ] || fail "the build made no $file"
  cmp "$file" "$tmp/again/${file##*/}" ||
    fail "${file##*/} differs between two builds in different folders"
done
echo "check-package: two builds, under umask 022 and 002, $tested: the same bytes"

# The source package in a clean system, as Debian's buildds, debci and piuparts take it. It needs
# only the packages above and leaves this machine's packages alone, so it runs beside the checks
# below, which spend much of their time waiting on dpkg and on the autopkgtest's servers.
setsid --wait scripts/check-package-chroot.sh build-deb >"$tmp/clean-system.log" 2>&1 &
clean_pid=$!

# No tag at all, as for Debian's own viewers: not even the informational or pedantic ones, on
# the source package and the binary ones alike. The two builds' packages being the same bytes,
# one run is enough. Lintian says it would rather not run as root, on standard error. But for
# one: spelling-error-in-binary matches its word list against every printable run of an
# executable's bytes, machine code included, brackets dropped ("L)o]N" in ravelinth-open's code
# read as a misspelled "Long"), so that any change of the code can raise or drop it.
status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
  --suppress-tags spelling-error-in-binary "$changes" 2>/dev/null || status=$?
[ "$status" -eq 0 ] || fail "lintian reports the tags above on $changes (status $status)"
echo "check-package: lintian --pedantic --display-info reports no tag on the .changes"

# What the package ships, checked by the tools that read it: the manual pages, the AppStream
# metainfo against the tree it describes (its launchable desktop entry), the changelog.
mkdir "$tmp/tree"
dpkg-deb -x "$deb" "$tmp/tree"
for page in ravelinth ravelinth-open; do
  mandoc -Tlint -W style "$tmp/tree/usr/share/man/man1/$page.1.gz" ||
    fail "mandoc finds the problems above in the manual page of $page"
done
zgrep -q "^\.TH RAVELINTH 1 \"$date\" \"ravelinth $version\"" \
  "$tmp/tree/usr/share/man/man1/ravelinth.1.gz" ||
  fail "the manual page is not of $version, dated $date (debian/changelog's newest entry)"
appstreamcli validate-tree --no-net "$tmp/tree" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
grep -q "<release version=\"$version\" date=\"$date\"/>" \
  "$tmp/tree/usr/share/metainfo/example.lanvel_quessart.Ravelinth.metainfo.xml" ||
  fail "the metainfo's release is not $version of $date"
[ "$(dpkg-parsechangelog -l "$tmp/tree/usr/share/doc/ravelinth/changelog.gz" -S Version)" = \
  "$version" ] || fail "the changelog's newest entry is not $version"
cmp -s "$tmp/tree/usr/share/doc/ravelinth/copyright" debian/copyright ||
  fail "the package's copyright is not debian/copyright"
echo "check-package: manual pages, metainfo and changelog accepted by mandoc and appstreamcli"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q libglut || fail "no library dependencies worked out"

# What the package holds, as dpkg-deb lists it; what of it reaches the disk is dpkg's to decide
# (path-exclude in /etc/dpkg/dpkg.cfg.d, as Debian's minimal images use to leave out manual pages
# and documents). The manual pages are put back for this check with --path-include, which
# changes nothing where dpkg leaves nothing out, so that man can find them.
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
for path in usr/bin/ravelinth usr/share/man/man1/ravelinth.1.gz usr/bin/ravelinth-open \
  usr/share/man/man1/ravelinth-open.1.gz usr/share/applications/ravelinth.desktop \
  usr/share/icons/hicolor/scalable/apps/ravelinth.svg \
  usr/share/icons/hicolor/{16x16,32x32,48x48,128x128,256x256}/apps/ravelinth.png \
  usr/share/doc/ravelinth/README usr/share/doc/ravelinth/copyright \
  usr/share/doc/ravelinth/changelog.gz \
  usr/share/metainfo/example.lanvel_quessart.Ravelinth.metainfo.xml; do
  grep -qxF "./$path" <<<"$contents" || fail "the package holds no /$path"
done
# The source's README.md stays in the source; the package has debian/README for users.
grep -q 'README\.md$' <<<"$contents" && fail "the package holds the source's README.md"
man_page=/usr/share/man/man1/ravelinth.1.gz
open_page=/usr/share/man/man1/ravelinth-open.1.gz
dpkg_options=(-o "DPkg::Options::=--path-include=$man_page"
  -o "DPkg::Options::=--path-include=$open_page")

# What the autopkgtest needs is installed by scripts/setup.sh test, so that running it installs
# nothing that would stay.
needed=$(awk '/^Depends:/ { on = 1; next } /^[^ ]/ { on = 0 }
  on { gsub(/[ ,]/, ""); if ($0 != "" && $0 != "ravelinth") print }' debian/tests/control | sort -u)
for p in $needed; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    fail "$p, which debian/tests/control needs, is not installed: add it to scripts/setup.sh's test list"
done

# apt reads the local .deb as its unprivileged user: a copy in a folder it may enter.
chmod 755 "$tmp"
local_deb="$tmp/${deb##*/}"
cp "$deb" "$local_deb"
chmod 644 "$local_deb"

# What apt would do besides adding ravelinth: new packages are removed again afterwards; an
# upgrade or removal of a package already here could not be undone, so it stops the check.
plan=$(apt-get install -s --no-install-recommends "$local_deb" |
  awk '$1 ~ /^(Inst|Remv|Purg)$/ && $2 != "ravelinth"')
lasting=$(grep -v '^Inst [^ ]* (' <<<"$plan" || true)
[ -z "$lasting" ] || fail "installing would change packages that are here already: $lasting"
pulled=$(awk '{ printf "%s%s", sep, $2; sep = " " }' <<<"$plan")

echo "check-package: installing ${local_deb##*/}${pulled:+ with $pulled}"
installed=yes
apt_get "${dpkg_options[@]}" install --no-install-recommends "$local_deb" >/dev/null
[ -x /usr/bin/ravelinth ] || fail "/usr/bin/ravelinth is not there after installing"

found=$(man -w ravelinth) || fail "man does not find ravelinth"
[ "$found" = "$man_page" ] || fail "man finds $found, not $man_page"
MANPAGER=cat MANWIDTH=80 man ravelinth 2>/dev/null | grep -q "^ravelinth $version " ||
  fail "man ravelinth does not show the page of version $version"
echo "check-package: man ravelinth shows the manual page of version $version"
[ "$(man -w ravelinth-open)" = "$open_page" ] || fail "man does not find ravelinth-open"

# The autopkgtest on the installed package, as a distribution's CI runs it; its tests run as the
# user who runs this check (root runs them as root).
# It installs the test's dependencies with apt-get, told to wait for dpkg's lock, but also with
# dpkg itself, which fails at once while another apt run holds it: then it is tried again.
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--user "$(id -un)")
printf 'DPkg::Lock::Timeout "300";\n' >"$tmp/apt.conf"
for attempt in 1 2 3 4 5 6; do
  status=0
  "${sudo[@]}" env APT_CONFIG="$tmp/apt.conf" autopkgtest "${as_user[@]}" "$changes" -- null \
    >"$tmp/autopkgtest.log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] ||
    ! grep -Eq 'lock was locked by another process|Could not get lock' "$tmp/autopkgtest.log"; then
    break
  fi
  echo "check-package: dpkg's lock was taken (attempt $attempt), the autopkgtest tried again"
  sleep 10
done
if [ "$status" -ne 0 ]; then
  cat "$tmp/autopkgtest.log" >&2
  fail "the autopkgtest failed (status $status)"
fi
sed -n '/@@@@@ summary/,/^autopkgtest/p' "$tmp/autopkgtest.log" | grep -v '^autopkgtest' ||
  fail "the autopkgtest gave no summary"

# shellcheck disable=SC2086
apt_get purge ravelinth $pulled >/dev/null
installed=
for p in ravelinth ravelinth-dbgsym $pulled; do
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
grep -q 'ravelinth\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null &&
  fail "the desktop entry is still registered after removing the package"
echo "check-package: installed, found its manual pages, passed its autopkgtest, removed${pulled:+ with $pulled}"

status=0
wait "$clean_pid" || status=$?
clean_pid=
cat "$tmp/clean-system.log"
[ "$status" -eq 0 ] || fail "the check in a clean system failed (status $status)"
