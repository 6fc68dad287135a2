#!/usr/bin/env bash
# A long fuzz run, for bug hunting: builds the two fuzzers with the fuzz preset
# (as the test command does) and runs them side by side for SECONDS each (600
# by default): load_bitmap (whole files through the loader) and read_pixels
# (the chunked read). Under build-fuzz/tests/fuzz/NAME/, corpus/ gathers
# the inputs that reach new code (reused by the next run), findings/ anything
# found, and log.txt the run; any finding ends in a failure. Further
# arguments go to libFuzzer, e.g. -fork=4.
# Usage: scripts/fuzz.sh [SECONDS [libFuzzer options]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
scripts/setup.sh test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target load_bitmap_fuzzer read_pixels_fuzzer

names=(load_bitmap read_pixels)
pids=()
for name in "${names[@]}"; do
  work=build-fuzz/tests/fuzz/$name
  mkdir -p "$work"
  tests/fuzz/run_fuzzer.sh "build-fuzz/tests/fuzz/${name}_fuzzer" "$seconds" "$work" "$@" \
    > "$work/log.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || status=1
  work=build-fuzz/tests/fuzz/${names[$i]}
  echo "== ${names[$i]}: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log.txt" | tail -1)"
  grep '^stat::' "$work/log.txt" || true
  echo "findings: $(ls "$work/findings" | wc -l)"
done
exit $status
