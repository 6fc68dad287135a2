#!/usr/bin/env bash
# Sets up, builds into build/ and shows the bundled sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake -S . -B build -DRAVELINTH_TESTS=OFF
cmake --build build -j "$(nproc)" --target ravelinth
# The viewer reads image.bmp from the folder it is started in.
cd samples
exec ../build/ravelinth "$@"
