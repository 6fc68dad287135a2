#!/usr/bin/env bash
# Sets up, builds and runs every test, the static checks and the package round trip.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
scripts/setup.sh test

echo "== Every test (debug preset)"
cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== The tests that need no display, under ASan and UBSan (sanitize preset)"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs" --target loader_test
ctest --preset sanitize -j "$jobs"

echo "== Static checks: clang-tidy, cppcheck, the manual page"
scripts/lint.sh

echo "== The Debian package: build, install, run, find the manual page, remove"
scripts/check-package.sh
