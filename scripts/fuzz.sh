#!/usr/bin/env bash
# A long fuzz run of the loader, for bug hunting: builds the fuzzer in
# build-sanitize/ (as the test command does) and runs it for SECONDS (600 by
# default). Inputs that reach new code accumulate in
# build-sanitize/tests/fuzz/corpus/ and are reused by the next run; anything
# found is written to build-sanitize/tests/fuzz/findings/ and ends the run
# with a failure. Further arguments go to libFuzzer, e.g. -fork=4.
# Usage: scripts/fuzz.sh [SECONDS [libFuzzer options]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
scripts/setup.sh test
CXX=clang++-14 cmake -S . -B build-sanitize -DRAVELINTH_TESTS=ON \
  -DRAVELINTH_SANITIZE=ON -DRAVELINTH_FUZZ=ON -DRAVELINTH_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$(nproc)" --target load_bitmap_fuzzer
exec tests/fuzz/run_fuzzer.sh build-sanitize/tests/fuzz/load_bitmap_fuzzer "$seconds" \
  build-sanitize/tests/fuzz "$@"
