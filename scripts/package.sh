#!/usr/bin/env bash
# Builds the Debian package with the release preset: build-release/ravelinth_VERSION_ARCH.deb, or
# BUILD_DIR/ravelinth_VERSION_ARCH.deb when a folder is given.
# Usage: scripts/package.sh [BUILD_DIR]
# Two builds of one commit give the same bytes: every time stamp in the package is
# SOURCE_DATE_EPOCH, the last commit's time unless it is set already.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
scripts/setup.sh package
if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package: not in a git clone: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# CPack gives the .deb's own members the modes its files got on disk.
umask 022
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/ravelinth_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build"
