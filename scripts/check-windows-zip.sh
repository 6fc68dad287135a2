#!/usr/bin/env bash
# The Windows zip is reproducible: the last commit cloned twice, into two folders of different
# paths, and its zip built in each (scripts/package-windows.sh) gives the same bytes.
# RAVELINTH_JOBS sets each build's jobs (default: every CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
zips=()
for place in first "second place/deeper"; do
  clone="$tmp/$place/ravelinth"
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-local . "$clone"
  git -C "$clone" checkout -q "$commit"
  "$clone/scripts/package-windows.sh" >"$tmp/${place%%/*}.log" 2>&1 ||
    { cat "$tmp/${place%%/*}.log" >&2; echo "check-windows-zip: the build in $clone failed" >&2; exit 1; }
  zip=("$clone"/build-windows-release/ravelinth-*-win64.zip)
  [ -f "${zip[0]}" ] || { echo "check-windows-zip: no zip in $clone" >&2; exit 1; }
  zips+=("${zip[0]}")
done
cmp "${zips[0]}" "${zips[1]}" ||
  { echo "check-windows-zip: the zips of $commit built in two folders differ" >&2; exit 1; }
echo "check-windows-zip: two builds of $commit in two folders, byte for byte the same:" \
  "$(sha256sum <"${zips[0]}" | cut -d' ' -f1)"
