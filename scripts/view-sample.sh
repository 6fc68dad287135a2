#!/usr/bin/env bash
# Sets up, builds the viewer with the release preset (into build-release/) and shows the bundled
# sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target ravelinth
# The viewer reads image.bmp from the folder it is started in.
cd samples
exec ../build-release/ravelinth "$@"
