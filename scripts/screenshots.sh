#!/usr/bin/env bash
# Remakes docs/question.png and docs/viewer.png from the real program on Xvfb,
# with the display tests' own tooling, and the icon's docs/icon-48.png and docs/icon-256.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build -DRAVELINTH_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)" --target display_test
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
RAVELINTH_SCREENSHOTS=$shots build/tests/display_test --gtest_filter='QuestionOnXvfb.IsACentredFixedSizeDialog'
mkdir -p docs
for name in question viewer; do
  convert "$shots/$name.ppm" "docs/$name.png"
done
echo "docs/question.png and docs/viewer.png written"
# The icon as the build renders it, at 48 and 256 pixels.
cmake --build build --target icons
for size in 48 256; do
  cp "build/icons/${size}x${size}/ravelinth.png" "docs/icon-$size.png"
done
echo "docs/icon-48.png and docs/icon-256.png written"
