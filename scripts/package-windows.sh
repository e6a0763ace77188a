#!/usr/bin/env bash
# Builds Swatchling for 64-bit Windows on Debian 12 or 13 and packages it:
#   build/windows/swatchling-<version>-win64.zip  the portable zip
#   build/windows/swatchling-<version>-win64.exe  the installer
# Installs what is missing of what building and the Windows build need,
# builds the Qt for Windows from Debian 13's source the first time
# (scripts/build-qt-windows.sh, in a Debian 13 root, through sudo when not
# root; cached for later runs), then cross-builds the program with the
# windows preset.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build windows
scripts/build-qt-windows.sh >/dev/null
cmake --preset windows
cmake --build --preset windows
cpack --preset windows
ls -l build/windows/swatchling-*-win64.zip build/windows/swatchling-*-win64.exe
