#!/usr/bin/env bash
# Builds the Debian package with the release preset: build-release/ravelinth_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -f build-release/ravelinth_*.deb
cpack --config build-release/CPackConfig.cmake -B build-release
