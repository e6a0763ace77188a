#!/usr/bin/env bash
# Start-up of the Windows program under Wine, against the toolkit's floor (an
# empty Qt window, bench/floor_qt_window.cpp) built the same way and run from
# the same unpacked zip, so both load the same Qt: bench/wine_startup.sh
# [ROUNDS]. Builds the release and windows presets first; the Wine server is
# warm, as it is for a user's second start.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}

scripts/install-deps.sh tests windows
cmake --preset release -DSWATCHLING_BENCHMARKS=ON >/dev/null
cmake --build --preset release --target x11_bench >/dev/null
scripts/build-qt-windows.sh >/dev/null
cmake --preset windows -DSWATCHLING_BENCHMARKS=ON >/dev/null
cmake --build --preset windows >/dev/null
cpack --preset windows -G ZIP >/dev/null

source tests/e2e/harness.sh
harness_use x11
source tests/windows/wine_prefix.sh
trap 'end_wine; cleanup' EXIT
zip=$(ls build/windows/swatchling-*-win64.zip)
unzip -q "$zip" -d "$work_dir/unpacked"
folder=$(dirname "$(find "$work_dir/unpacked" -name swatchling.exe)")
cp build/windows/floor_qt_window.exe "$folder/"
start_xvfb 1024x768x24
make_wine_prefix "$work_dir/wine"

echo "== package sizes"
ls -l build/windows/swatchling-*-win64.zip build/windows/swatchling-*-win64.exe 2>/dev/null |
    awk '{printf "  %-36s %6.1f MB\n", $NF, $5 / 1e6}' | sed 's|build/windows/||'
echo "  unpacked: $(du -sm "$folder" | cut -f1) MB"
echo
echo "== start-up under Wine, interleaved with the toolkit's floor"
# One launcher per program, named after it; exec keeps the process whose
# time and memory are read.
mkdir "$work_dir/run"
for program in swatchling floor_qt_window; do
    printf '#!/bin/sh\nexec %s %s\n' "$wine" "$folder/$program.exe" >"$work_dir/run/$program.exe"
    chmod +x "$work_dir/run/$program.exe"
done
build/release/bench/x11_bench startup "$rounds" "$work_dir/run/swatchling.exe" -- \
    "$work_dir/run/floor_qt_window.exe"
