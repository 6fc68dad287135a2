#!/usr/bin/env bash
# Sets up, builds and runs every test, the static checks and the package round trip.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Each part's heading with the time since the start, to tell where a slow run spends it.
heading() {
  echo "== $1 [at $((SECONDS / 60)) min $((SECONDS % 60)) s]"
  shift
  [ $# -eq 0 ] || printf '   %s\n' "$@"
}
scripts/setup.sh test

# Every tool a test needs is installed above: none may be left out.
heading "Every test (debug preset), six display cases also under valgrind"
cmake --preset debug -DRAVELINTH_REQUIRE_TEST_TOOLS=ON
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

heading "Every test again under ASan and UBSan, the viewer built with them (sanitize preset)"
cmake --preset sanitize -DRAVELINTH_REQUIRE_TEST_TOOLS=ON
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

heading "The loader's tests under ThreadSanitizer, for its parallel read (tsan preset)"
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

heading "The loader's fuzzers, a bounded run of each (fuzz preset)"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

heading "The Windows build (mingw-w64), its tests under Wine, and its zip (windows preset)"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

heading "The Windows zip, built both ways in two folders: the same bytes"
scripts/check-windows-zip.sh build-windows

heading "Static checks: clang-tidy, cppcheck, the manual page, the house format"
scripts/lint.sh
scripts/format.sh --check

heading "The Debian package: the version, two builds, lintian, install, autopkgtest, remove, then" \
  "sbuild, autopkgtest and piuparts in a clean chroot"
scripts/check-package.sh

heading "The release build's hardening: its programs (release preset), then the packaged ones"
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
heading "Every test and check passed"
