#!/usr/bin/env bash
# Remakes docs/question.png and docs/viewer.png from the real program on Xvfb, the question at
# 96 and 192 dpi (docs/question-96dpi.png, docs/question-192dpi.png), the launcher's notice of a
# 32-bit BMP (docs/refusal.png) and of one with a 260-character path (docs/refusal-long-name.png),
# ravelinth-open.exe's of a name in Japanese under Wine (docs/refusal-windows.png), a picture
# window on the pointer's monitor of two (Xorg with the dummy driver, as root:
# docs/two-monitors.png) and one above openbox's panel (docs/work-area.png), both of the whole
# screen, scaled down, with the display tests' own tooling, and the icon's docs/icon-48.png and
# docs/icon-256.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target display_test launcher_test tell_user_test \
  monitors_test window_manager_test
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/display_test \
  --gtest_filter='QuestionOnXvfb.IsACentredFixedSizeDialog:QuestionOnXvfb.ScalesWithTheScreensDensity'
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/launcher_test \
  --gtest_filter='LauncherFiles/RefusesWithNotice.InTheNoticeToo/depth_32'
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/tell_user_test \
  --gtest_filter='LongNames/LongNotice.FitsWrappedWithItsButtonReachable/full_path'
# The notice of a name beyond every code page, from ravelinth-open.exe under Wine.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
RAVELINTH_SCREENSHOTS=$shots build-windows/tests/windows/host/windows_test \
  --gtest_filter='LauncherFiles/Refuses.WithTheLineAndAMessageBox/name_beyond_code_page'
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/monitors_test \
  --gtest_filter='UnevenMonitors.WindowOpensOnThePointersMonitor'
RAVELINTH_SCREENSHOTS=$shots build-debug/tests/window_manager_test \
  --gtest_filter='UnderOpenbox.WindowAndFrameAboveAPanel'
mkdir -p docs
for name in question viewer question-96dpi question-192dpi refusal refusal-long-name refusal-windows; do
  convert "$shots/$name.ppm" "docs/$name.png"
done
# The test's two monitors outlined, the 1280 x 720 one on the left of the 1920 x 1080 one.
convert "$shots/two-monitors.ppm" -fill none -stroke white -strokewidth 8 \
  -draw "rectangle 4,4 1275,715" -draw "rectangle 1284,4 3195,1075" -resize 25% \
  "docs/two-monitors.png"
convert "$shots/work-area.ppm" -resize 50% "docs/work-area.png"
echo "docs/question.png, docs/viewer.png, the question at 96 and 192 dpi, docs/refusal.png, the notices," \
  "docs/two-monitors.png and docs/work-area.png written"
# The icon as the build renders it, at 48 and 256 pixels.
cmake --build build-debug --target icons
for size in 48 256; do
  cp "build-debug/icons/${size}x${size}/ravelinth.png" "docs/icon-$size.png"
done
echo "docs/icon-48.png and docs/icon-256.png written"
