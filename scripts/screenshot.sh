#!/usr/bin/env bash
# Makes docs/screenshot.png: Swatchling on a private Xvfb, the pointer on a
# swatch so that its white frame shows, cut to the window. Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

SWATCHLING=build/release/app/swatchling
source tests/e2e/harness.sh
harness_use x11
scale=2

start_xvfb 800x600x24
QT_SCALE_FACTOR=$scale start_swatchling
# Waits until the swatch's white frame is on the screen.
select_swatch 70 40
import -window root -crop "${window_width}x${window_height}+${window_x}+${window_y}" +repage \
    docs/screenshot.png
echo "wrote docs/screenshot.png (${window_width}x${window_height})"
