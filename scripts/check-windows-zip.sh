#!/usr/bin/env bash
# The Windows zip is reproducible whichever documented way makes it: the last commit cloned
# twice, into two folders of different paths, its zip built in the first by
# scripts/package-windows.sh and in the second as docs/windows.md's commands make it (the windows
# preset's build, then cpack -G ZIP in build-windows, with no SOURCE_DATE_EPOCH): the same bytes.
# Usage: scripts/check-windows-zip.sh [BUILD_DIR]: BUILD_DIR, a windows preset build of this tree
# (the test command's build-windows), is the second way where the tree has no change from its
# last commit, rather than a second clone built again.
# RAVELINTH_JOBS sets each build's jobs (default: every CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
here=
if [ -n "${1-}" ] && [ -f "$1/CMakeCache.txt" ] &&
  [ -z "$(git status --porcelain --untracked-files=no)" ]; then
  here=$(realpath "$1")
fi
jobs=${RAVELINTH_JOBS:-$(nproc)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
zips=()
for place in first "second place/deeper"; do
  clone="$tmp/$place/ravelinth"
  log="$tmp/${place%%/*}.log"
  if [ "$place" = first ] || [ -z "$here" ]; then
    mkdir -p "$(dirname "$clone")"
    git clone -q --no-local . "$clone"
    git -C "$clone" checkout -q "$commit"
  else
    clone=$(pwd -P)
  fi
  if [ "$place" = first ]; then
    build=$clone/build-windows-release
    "$clone/scripts/package-windows.sh" >"$log" 2>&1 || status=$?
  elif [ -n "$here" ]; then
    build=$here
    rm -f "$build"/ravelinth-*-win64.zip
    (unset SOURCE_DATE_EPOCH && cmake --build "$build" -j "$jobs" && cd "$build" &&
      cpack -G ZIP) >"$log" 2>&1 || status=$?
  else
    build=$clone/build-windows
    (cd "$clone" && unset SOURCE_DATE_EPOCH && cmake --preset windows &&
      cmake --build --preset windows -j "$jobs" && cd build-windows && cpack -G ZIP) >"$log" 2>&1 ||
      status=$?
  fi
  if [ "${status:-0}" -ne 0 ]; then
    cat "$log" >&2
    echo "check-windows-zip: the build in $clone failed" >&2
    exit 1
  fi
  zip=("$build"/ravelinth-*-win64.zip)
  [ -f "${zip[0]}" ] || { echo "check-windows-zip: no zip in $build" >&2; exit 1; }
  zips+=("${zip[0]}")
done
cmp "${zips[0]}" "${zips[1]}" ||
  { echo "check-windows-zip: the zips of $commit built in two folders, two ways, differ" >&2; exit 1; }
echo "check-windows-zip: two builds of $commit in two folders, by scripts/package-windows.sh and" \
  "by docs/windows.md's cpack -G ZIP, byte for byte the same: $(sha256sum <"${zips[0]}" | cut -d' ' -f1)"
