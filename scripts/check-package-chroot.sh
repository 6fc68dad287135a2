#!/usr/bin/env bash
# The Debian package checked in a clean system, as Debian's own machines check one: the source
# package built by sbuild in a fresh chroot of this machine's release and apt sources (made by
# mmdebstrap) as a normal build user in a user namespace, as the buildds build; the autopkgtest
# run in an unshare testbed as a user without a home; piuparts' install and purge test and its
# upgrade test from the last version. The .debs the chroot builds are compared byte for byte
# with this machine's, the chroot being given the versions of this machine's build dependencies
# that its apt sources still offer.
# Usage: scripts/check-package-chroot.sh DIR (DIR holds this machine's build: scripts/package.sh's)
#        scripts/check-package-chroot.sh --can-run: status 0 where the check can run here, else
#        the reason it would be skipped and status 1 (as root, the build user is made first)
# Root runs the builds and the testbed as the user ravelinth-build, made here with a range of
# subordinate IDs when it is missing; another user runs them as itself, given such a range.
set -euo pipefail
cd "$(dirname "$0")/.."
probing=
[ "${1-}" != --can-run ] || probing=yes
[ -n "$probing" ] || host_dir=$(realpath "${1:-build-deb}")

say() { echo "check-package: clean system: $*"; }
fail() {
  echo "check-package: clean system: $*" >&2
  exit 1
}
skip() {
  say "SKIPPED: $*"
  [ -z "$probing" ] || exit 1
  exit 0
}

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
# shellcheck source=/dev/null # the machine's own
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || skip "/etc/os-release names no release (VERSION_CODENAME) to make a chroot of"

# The build user and its subordinate IDs, which the user namespaces map the chroot's users to.
has_range() {
  local uid
  uid=$(id -u "$1")
  grep -Eq "^($1|$uid):[0-9]+:[0-9]+$" /etc/subuid 2>/dev/null &&
    grep -Eq "^($1|$uid):[0-9]+:[0-9]+$" /etc/subgid 2>/dev/null
}
if [ "$(id -u)" -eq 0 ]; then
  user=ravelinth-build
  if ! getent passwd "$user" >/dev/null; then
    useradd --system --user-group --create-home --home-dir "/var/lib/$user" \
      --shell /usr/sbin/nologin --comment "Ravelinth's package builds in a clean chroot" "$user"
  fi
  if ! has_range "$user"; then
    # 65536 IDs past every range given already, and past the first 100000, where users are.
    start=$(cat /etc/subuid /etc/subgid 2>/dev/null |
      awk -F: 'BEGIN { m = 100000 } NF == 3 && $2 + $3 > m { m = $2 + $3 } END { print m }')
    range="$start-$((start + 65535))"
    usermod --add-subuids "$range" --add-subgids "$range" "$user"
    say "gave $user the subordinate IDs $range"
  fi
  as_user=(runuser -u "$user" --)
  home=$(getent passwd "$user" | cut -d: -f6)
  cache="$home/.cache/ravelinth"
  as_root=()
else
  user=$(id -un)
  has_range "$user" || skip "$user has no subordinate IDs in /etc/subuid and /etc/subgid," \
    "which the chroot's users are mapped to (root gives them: usermod --add-subuids" \
    "100000-165535 --add-subgids 100000-165535 $user)"
  as_user=()
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/ravelinth"
  as_root=(sudo -n)
fi
probe=$("${as_user[@]}" unshare --user --map-auto --map-root-user true 2>&1) ||
  skip "no user namespace for $user, which sbuild, mmdebstrap and the testbed need: $probe"

# The release's suites among this machine's apt sources, which the chroot is made from.
# shellcheck disable=SC2016 # apt-get fills in the fields
mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
  'Created-By: Packages' | awk -v r="$codename" '$2 ~ "^" r "(-[a-z]+)?$" { print "deb " $0 }' |
  sort -u)
[ ${#sources[@]} -gt 0 ] || skip "this machine's apt sources have no suite of $codename"
[ -z "$probing" ] || exit 0

# The chroot's packages and every log are left in DIR/chroot/ (the last version's in previous/).
out=$host_dir/chroot
rm -rf "$out"
mkdir -p "$out/previous"
work=$(mktemp -d)
keep() {
  local from to
  for from in . build test previous/build; do
    to=$out
    [ "$from" != previous/build ] || to=$out/previous
    [ -d "$work/$from" ] || continue
    find "$work/$from" -maxdepth 1 \( -name '*.log' -o -name '*.build' -o -name '*.deb' \
      -o -name '*.buildinfo' -o -name '*.changes' \) -exec cp -L {} "$to" \; 2>/dev/null || true
  done
  rm -rf "$work"
}
trap keep EXIT
chmod 755 "$work"
mkdir -p "$work/build" "$work/previous/build" "$work/test" "$work/repo"
[ "$(id -u)" -ne 0 ] || chown "$user:" "$work/build" "$work/previous/build" "$work/test"
"${as_user[@]}" mkdir -p "$cache/chroot" "$cache/previous"
# This machine's packages, where the build user can read them.
mkdir "$work/host"
cp "$host_dir/ravelinth_$version.dsc" "$host_dir/ravelinth_$version.tar.xz" \
  "$host_dir/ravelinth_${version}_$arch.deb" "$host_dir/ravelinth-dbgsym_${version}_$arch.deb" \
  "$host_dir/ravelinth_${version}_$arch.buildinfo" "$work/host/"
chmod 644 "$work/host"/*
# The time each step took, for its line.
started=$SECONDS
lap() {
  took="($((SECONDS - started)) s)"
  started=$SECONDS
}

# The chroot: the release's minimal system from this machine's apt sources of that release, as
# one tarball that sbuild, the testbed and piuparts each unpack afresh. Kept for the day in the
# build user's cache, named by the sources and mmdebstrap's version.
key=$({
  printf '%s\n' "${sources[@]}"
  dpkg-query -W -f='${Version}\n' mmdebstrap
  date -u +%Y-%m-%d
} | sha256sum | cut -c1-16)
tarball="$cache/chroot/$codename-$arch-$key.tar.gz"
if [ ! -f "$tarball" ]; then
  # An older one goes: the archive has moved on since.
  "${as_user[@]}" find "$cache/chroot" -name "$codename-$arch-*" -delete
  partial="$cache/chroot/partial-$key-$$.tar.gz"
  "${as_user[@]}" mmdebstrap --quiet --mode=unshare --variant=minbase --architectures="$arch" \
    "$codename" "$partial" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1 ||
    { cat "$work/mmdebstrap.log" >&2; fail "mmdebstrap could not make the chroot"; }
  "${as_user[@]}" mv "$partial" "$tarball"
  lap
  say "made a $codename chroot with mmdebstrap from: ${sources[*]} $took"
else
  say "the $codename chroot made today from the same sources, in $tarball"
fi

jobs=$(sed -n 's/.*parallel=\([0-9]*\).*/\1/p' <<<"${DEB_BUILD_OPTIONS-}")
jobs=${jobs:-$(nproc)}

# Builds the source package $1 (a .dsc) in the chroot with sbuild into the folder $2, as the
# build user, with the build options $3; the rest of the arguments go to sbuild.
sbuild_in_chroot() {
  local dsc=$1 into=$2 options=$3
  shift 3
  (cd "$into" && "${as_user[@]}" env DEB_BUILD_OPTIONS="$options" sbuild \
    --chroot-mode=unshare --chroot="$tarball" --dist="$codename" --arch="$arch" \
    --no-run-lintian --no-run-piuparts --no-run-autopkgtest --no-apt-clean --jobs="$jobs" \
    "$@" "$dsc") >"$into/sbuild.log" 2>&1
}

# Two builds can be the same bytes only from the same build dependencies: the chroot is given
# the versions this machine built with (its .buildinfo's Installed-Build-Depends), pinned above
# the archive's, downgrades allowed, wherever its sources still offer them.
installed_build_depends() {
  awk '/^Installed-Build-Depends:/ { on = 1; next } /^[^ ]/ { on = 0 }
    on { sub(/^ +/, ""); sub(/,$/, ""); print }' "$1"
}
host_ibd=$(installed_build_depends "$work/host/ravelinth_${version}_$arch.buildinfo")
[ -n "$host_ibd" ] || fail "this machine's .buildinfo lists no Installed-Build-Depends"
pins=$(awk '{ v = $3; sub(/\)$/, "", v)
  printf "Package: %s\nPin: version %s\nPin-Priority: 1001\n\n", $1, v }' <<<"$host_ibd")
setup="echo $(base64 -w0 <<<"$pins") | base64 -d >/etc/apt/preferences.d/ravelinth-host"
allow='echo "APT::Get::allow-downgrades \"true\";" >/etc/apt/apt.conf.d/99ravelinth-host'

say "building ravelinth $version with sbuild in the $codename chroot as $user"
sbuild_in_chroot "$work/host/ravelinth_$version.dsc" "$work/build" "${DEB_BUILD_OPTIONS-}" \
  --chroot-setup-commands="$setup" --chroot-setup-commands="$allow" ||
  { tail -n 80 "$work/build/sbuild.log" >&2; fail "sbuild failed in the chroot (its log in $out)"; }
built=$work/build
for file in "ravelinth_${version}_$arch.deb" "ravelinth-dbgsym_${version}_$arch.deb" \
  "ravelinth_${version}_$arch.buildinfo" "ravelinth_${version}_$arch.build"; do
  [ -f "$built/$file" ] || fail "sbuild made no $file"
done
case " ${DEB_BUILD_OPTIONS-} " in
  *" nocheck "*) ;;
  *)
    grep -q '100% tests passed' "$built/ravelinth_${version}_$arch.build" ||
      fail "the chroot's build ran none of its tests"
    ;;
esac
lap
say "sbuild built it as $user from the declared Build-Depends $took"

# The bytes compared. Where the chroot's build dependencies are not all this machine's
# versions (the archive offers some of those no more), the packages may differ for that alone:
# then the differences are named, both ways, with what to do, and no byte comparison is claimed.
changed=$({ diff <(echo "$host_ibd") \
  <(installed_build_depends "$built/ravelinth_${version}_$arch.buildinfo") || true; } |
  awk '/^[<>]/ { v = $4; sub(/\)$/, "", v); if ($1 == "<") here[$2] = v; else there[$2] = v }
    END { for (p in here) printf "%s %s -> %s\n", p, here[p], (p in there ? there[p] : "none")
      for (p in there) if (!(p in here)) printf "%s none -> %s\n", p, there[p] }' | sort)
different=()
for file in "ravelinth_${version}_$arch.deb" "ravelinth-dbgsym_${version}_$arch.deb"; do
  cmp -s "$work/host/$file" "$built/$file" || different+=("$file")
done
# The files of two .debs that differ, control files included.
files_that_differ() {
  local a=$work/deb-a b=$work/deb-b
  rm -rf "$a" "$b"
  dpkg-deb -R "$1" "$a"
  dpkg-deb -R "$2" "$b"
  diff -rq "$a" "$b" | sed "s|$a/||; s| and $b/.*| differ|; s|^Files ||" | tr '\n' ';'
}
if [ ${#different[@]} -eq 0 ]; then
  if [ -z "$changed" ]; then
    say "the chroot's packages are the same bytes as this machine's, from the same build dependencies"
  else
    say "the chroot's packages are the same bytes as this machine's, with $(wc -l <<<"$changed")" \
      "build dependencies that differ (here -> there): $(tr '\n' ';' <<<"$changed")"
  fi
elif [ -z "$changed" ]; then
  for file in "${different[@]}"; do
    echo "$file: $(files_that_differ "$work/host/$file" "$built/$file")" >&2
  done
  fail "the chroot built other bytes than this machine from the same build dependencies"
else
  for file in "${different[@]}"; do
    say "$file differs: $(files_that_differ "$work/host/$file" "$built/$file")"
  done
  say "NOT COMPARED byte for byte: $(wc -l <<<"$changed") build dependencies differ between" \
    "this machine and the chroot (here -> there), versions that its apt sources offer no more" \
    "or packages that only one side has: $(tr '\n' ';' <<<"$changed")"
  say "to compare the bytes, upgrade those here (apt-get install --only-upgrade" \
    "$(awk '$2 != "none" && $4 != "none" { printf "%s ", $1 }' <<<"$changed")) and run again"
fi

# The autopkgtest in a testbed of the chroot, as a user without a home (nobody), its packages
# upgraded first (-U).
status=0
"${as_user[@]}" autopkgtest -U --user=nobody "$work/host/ravelinth_$version.dsc" \
  "$built/ravelinth_${version}_$arch.deb" -- unshare --release "$codename" --arch "$arch" \
  --tarball "$tarball" >"$work/test/autopkgtest.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$work/test/autopkgtest.log" >&2
  fail "the autopkgtest failed in the unshare testbed (status $status, its log in $out)"
fi
summary=$(sed -n '/@@@@@ summary/,$p' "$work/test/autopkgtest.log" | grep -v '^autopkgtest' |
  grep -v '@@@@@' | tr -s ' ' | tr '\n' ';')
[ -n "$summary" ] || fail "the autopkgtest gave no summary"
lap
say "the autopkgtest in an unshare testbed as nobody: $summary $took"

# piuparts, which needs root. The last version it upgrades from is the project's last release
# built from its history: the tree just before the commit that started the newest changelog
# entry, whose own entry is the one below; for a first release, which has no entry below, the
# first commit that packaged it, as a user who built it then has it installed.
piuparts_as=("${as_root[@]}")
if [ ${#piuparts_as[@]} -gt 0 ] && ! sudo -n true 2>/dev/null; then
  say "SKIPPED piuparts: it needs root, which sudo -n does not give here (no sudo, or a password)"
  exit 0
fi
first=
while read -r commit; do
  if [ "$(git show "$commit:debian/changelog" | dpkg-parsechangelog -l- -S Version)" = \
    "$version" ]; then
    first=$commit
    break
  fi
done < <(git log --reverse --format=%H -- debian/changelog)
below=$(dpkg-parsechangelog --offset 1 --count 1 -S Version)
upgrade=()
if [ -z "$first" ]; then
  say "SKIPPED piuparts' upgrade test: this clone has no commit of debian/changelog's entry" \
    "$version (a shallow clone?), so no last version to build"
  upgrade=(--no-upgrade-test)
else
  previous=$first
  if [ -n "$below" ]; then
    previous=$(git rev-parse "$first^")
    last=$(git show "$previous:debian/changelog" | dpkg-parsechangelog -l- -S Version)
    [ "$last" = "$below" ] ||
      fail "the commit before $first is of $last, not of the changelog's entry below, $below"
  fi
  last=$(git show "$previous:debian/changelog" | dpkg-parsechangelog -l- -S Version)
  # Kept by its commit and the release it was built for: the same commit builds the same package.
  kept="$cache/previous/$codename-$arch-$previous"
  if ! ls "$kept"/ravelinth_*.deb >/dev/null 2>&1; then
    git clone --quiet --no-checkout . "$work/previous/ravelinth-$last"
    git -C "$work/previous/ravelinth-$last" checkout --quiet "$previous"
    (cd "$work/previous" && dpkg-source --build "ravelinth-$last" >/dev/null)
    chmod -R a+rX "$work/previous"
    sbuild_in_chroot "$work/previous/ravelinth_$last.dsc" "$work/previous/build" \
      "nocheck parallel=$jobs" --profiles=nocheck ||
      { tail -n 60 "$work/previous/build/sbuild.log" >&2; fail "the last version, $last of" \
        "${previous:0:7}, did not build in the chroot (its log in $out/previous)"; }
    "${as_user[@]}" mkdir -p "$kept.partial-$$"
    "${as_user[@]}" cp "$work/previous/build/ravelinth_${last}_$arch.deb" "$kept.partial-$$/"
    "${as_user[@]}" mv "$kept.partial-$$" "$kept"
    lap
    say "built the last version, $last of ${previous:0:7}, in the chroot $took"
  fi
  cp "$kept"/ravelinth_*.deb "$work/repo/"
  (cd "$work/repo" && dpkg-scanpackages --multiversion . >Packages 2>/dev/null)
  upgrade=(--bindmount="$work/repo" --extra-repo="deb [trusted=yes] file://$work/repo ./")
  say "piuparts: install, purge, and upgrade from the last version, $last of ${previous:0:7}"
fi
# The chroot's apt sources, as piuparts writes them anew: the release's as mirrors, the rest
# (its updates, its security updates) as further lines.
repos=()
for line in "${sources[@]}"; do
  read -r _ uri suite component <<<"$line"
  if [ "$suite" = "$codename" ]; then
    repos+=(--mirror="$uri $component")
  else
    repos+=(--extra-repo="$line")
  fi
done
status=0
"${piuparts_as[@]}" piuparts --basetgz="$tarball" --distribution="$codename" "${repos[@]}" \
  "${upgrade[@]}" "$built/ravelinth_${version}_$arch.deb" \
  >"$work/test/piuparts.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|FAIL' "$work/test/piuparts.log" | tail -n 40 >&2
  fail "piuparts failed (status $status, its log in $out)"
fi
grep -q 'PASS: Installation and purging test' "$work/test/piuparts.log" ||
  fail "piuparts made no install and purge test"
if [ -n "$first" ]; then
  grep -q 'PASS: Installation, upgrade and purging tests' "$work/test/piuparts.log" ||
    fail "piuparts made no upgrade test"
  lap
  say "piuparts: installed, purged, upgraded from $last of ${previous:0:7}: passed $took"
else
  lap
  say "piuparts: installed, purged: passed $took"
fi
