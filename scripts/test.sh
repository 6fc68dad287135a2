#!/usr/bin/env bash
# Sets up, builds and runs every test, the static checks and the package round trip.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
scripts/setup.sh test

# Every tool a test needs is installed above: none may be left out.
echo "== Every test (debug preset), six display cases also under valgrind"
cmake --preset debug -DRAVELINTH_REQUIRE_TEST_TOOLS=ON
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== Every test again under ASan and UBSan, the viewer built with them (sanitize preset)"
cmake --preset sanitize -DRAVELINTH_REQUIRE_TEST_TOOLS=ON
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== The loader's tests under ThreadSanitizer, for its parallel read (tsan preset)"
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "== The loader's fuzzers, a bounded run of each (fuzz preset)"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

echo "== The Windows build (mingw-w64), its tests under Wine, and its zip (windows preset)"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

echo "== The Windows zip, built twice from two clones in two folders: the same bytes"
scripts/check-windows-zip.sh

echo "== Static checks: clang-tidy, cppcheck, the manual page, the house format"
scripts/lint.sh
scripts/format.sh --check

echo "== The Debian package: the version, two builds, lintian, install, autopkgtest, remove, then"
echo "   sbuild, autopkgtest and piuparts in a clean chroot"
scripts/check-package.sh

echo "== The release build's hardening: its programs (release preset), then the packaged ones"
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release
packaged=$(mktemp)
trap 'rm -f "$packaged"' EXIT
for program in ravelinth ravelinth-open; do
  dpkg-deb --fsys-tarfile build-deb/ravelinth_*.deb | tar -xO "./usr/bin/$program" >"$packaged"
  if [ "$program" = ravelinth-open ]; then
    tests/check_hardening.sh --without-gl "$packaged"
  else
    tests/check_hardening.sh "$packaged"
  fi
done
