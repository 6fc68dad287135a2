#!/usr/bin/env bash
# Builds the Windows zip with the windows preset's toolchain, without its tests:
# build-windows-release/ravelinth-VERSION-win64.zip, or BUILD_DIR/ravelinth-VERSION-win64.zip
# when a folder is given.
# Usage: scripts/package-windows.sh [BUILD_DIR]
# Two builds of one commit give the same bytes (cmake/windows-zip.cmake): every entry's time is
# SOURCE_DATE_EPOCH, the last commit's time unless it is set already.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows-release}
if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package-windows: not in a git clone: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
umask 022
cmake --preset windows -B "$build" -DRAVELINTH_TESTS=OFF >/dev/null
cmake --build "$build" -j "${RAVELINTH_JOBS:-$(nproc)}"
rm -f "$build"/ravelinth-*-win64.zip
cpack --config "$build/CPackConfig.cmake" -B "$build" -G ZIP
