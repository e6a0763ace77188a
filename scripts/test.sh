#!/usr/bin/env bash
# Installs what is missing, builds Swatchling and runs every test: all of
# them on the debug build, the unit and widget tests again under the address
# and undefined-behaviour sanitizers, and a bounded fuzzing run of the
# palette model (clang, with the same sanitizers); then the Windows build,
# its packages and their tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in debug asan fuzz; do
    echo "== $preset build and tests"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" --parallel "$(nproc)"
done

# The Windows tests make the zip and the installer from the build first.
echo "== windows build, packages and tests under Wine"
scripts/build-qt-windows.sh >/dev/null
cmake --preset windows
cmake --build --preset windows
ctest --preset windows --parallel "$(nproc)"
