#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build (hardened) with the
# unit, display and valgrind tests, then the sanitizer build (clang, ASan and
# UBSan) with the unit and display tests again and bounded runs of the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

echo "== Release build: unit, display, valgrind and hardening tests"
cmake -S . -B build -DRAVELINTH_TESTS=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== Sanitizer build: unit and display tests, bounded fuzz runs"
CXX=clang++-14 cmake -S . -B build-sanitize -DRAVELINTH_TESTS=ON \
  -DRAVELINTH_SANITIZE=ON -DRAVELINTH_FUZZ=ON -DRAVELINTH_BENCH=OFF
cmake --build build-sanitize -j "$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
