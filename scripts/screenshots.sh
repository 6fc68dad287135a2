#!/usr/bin/env bash
# Remakes docs/question.png, docs/viewer.png and docs/refusal.png (the launcher's notice of a
# 32-bit BMP) from the real programs on Xvfb, with the display tests' own tooling, and the
# icon's docs/icon-48.png and docs/icon-256.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target display_test launcher_test
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/display_test --gtest_filter='QuestionOnXvfb.IsACentredFixedSizeDialog'
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/launcher_test \
  --gtest_filter='LauncherFiles/RefusesWithNotice.InTheNoticeToo/depth_32'
mkdir -p docs
for name in question viewer refusal; do
  convert "$shots/$name.ppm" "docs/$name.png"
done
echo "docs/question.png, docs/viewer.png and docs/refusal.png written"
# The icon as the build renders it, at 48 and 256 pixels.
cmake --build build --target icons
for size in 48 256; do
  cp "build/icons/${size}x${size}/ravelinth.png" "docs/icon-$size.png"
done
echo "docs/icon-48.png and docs/icon-256.png written"
