#!/bin/bash
# Screenshots of the main window with the sample datasets, at 1280x800 under Xvfb, saved into
# <build>/screenshots/ (not committed); the one with sample I also into docs/screenshot.png for the
# README. Usage: scripts/screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
OUT="$BUILD/screenshots"

cmake --build "$BUILD" --target app_main_window_screenshot_test seriograph
mkdir -p "$OUT"
rm -f "$OUT"/*.png
# The README's picture shows the file label: sample I is opened from a neutral folder, not the build.
SAMPLE_DIR=/tmp/Messdaten
mkdir -p "$SAMPLE_DIR"
cp resources/samples/profile.txt "$SAMPLE_DIR/profile.txt"
xvfb-run -a -s "-screen 0 1280x800x24" \
  env QT_QPA_PLATFORM=xcb SG_SCREENSHOT_DIR="$(realpath "$OUT")" SG_SCREENSHOT_SAMPLE="$SAMPLE_DIR/profile.txt" \
  "$BUILD/tests/app_main_window_screenshot_test"
# The README's picture: the main window with sample dataset I, kept small for the repository.
mkdir -p docs
cp "$OUT/main_window_profile.png" docs/screenshot.png
size=$(stat -c %s docs/screenshot.png)
if (( size >= 200 * 1024 )); then
  echo "docs/screenshot.png is $size bytes, more than 200 KB" >&2
  exit 1
fi
echo "Screenshots in $OUT:"
ls -1 "$OUT"
