#!/usr/bin/env bash
# Builds the Debian source and binary packages as a distribution does, with dpkg-buildpackage
# on a clean clone of the last commit in a temporary folder (dpkg-buildpackage writes beside the
# tree it builds), and leaves them in OUT_DIR, build-deb/ unless given: the .dsc and .tar.xz,
# ravelinth_VERSION_ARCH.deb and its -dbgsym, the .buildinfo and the .changes, and build.log.
# Usage: scripts/package.sh [OUT_DIR]
# Two builds of one commit give the same bytes: dpkg-buildpackage sets SOURCE_DATE_EPOCH from
# the newest entry of debian/changelog (unless it is set already). DEB_BUILD_OPTIONS is passed
# on (nocheck skips the build's tests); parallel= is the number of CPUs unless it names one.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-deb}
scripts/setup.sh package
# What debian/control asks for the build, installed as a maintainer would.
if ! dpkg-checkbuilddeps 2>/dev/null; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -y -qq \
    --no-install-recommends build-dep ./
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package: the uncommitted changes are not in the package, built from the last commit" >&2
fi
case " ${DEB_BUILD_OPTIONS-} " in
  *" parallel="*) ;;
  *) DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
export DEB_BUILD_OPTIONS

# The source tarball keeps the modes the clone's files are checked out with.
umask 022
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks . "$work/ravelinth"
mkdir -p "$out"
out=$(realpath "$out")
status=0
(cd "$work/ravelinth" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$out/build.log" >&2
  echo "package: dpkg-buildpackage failed (status $status); all of its output in $out/build.log" >&2
  exit 1
fi
rm -f "$out"/ravelinth_* "$out"/ravelinth-dbgsym_*
mv "$work"/ravelinth_* "$work"/ravelinth-dbgsym_* "$out"/
(cd "$out" && ls ravelinth_* ravelinth-dbgsym_*)
