#!/usr/bin/env bash
# Installs what is missing, builds Swatchling and runs every test: all of
# them on the debug build, the unit and widget tests again under the address
# and undefined-behaviour sanitizers, and a bounded fuzzing run of the
# palette model (clang, with the same sanitizers); then the Windows build,
# its packages and their tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The Qt for Windows takes long to build the first time (later runs reuse
# it). It builds at the lowest priority while the Linux tests run, which
# spend much of their time waiting on display servers, in a process group
# of its own that goes with this script if the script stops early.
qt_log=$(mktemp)
setsid nice -n 19 scripts/build-qt-windows.sh >"$qt_log" 2>&1 &
qt_pid=$!
trap 'kill -- "-$qt_pid" 2>/dev/null || true; rm -f "$qt_log"' EXIT

for preset in debug asan fuzz; do
    echo "== $preset build and tests"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" --parallel "$(nproc)"
done

# The Windows tests make the zip and the installer from the build first.
echo "== windows build, packages and tests under Wine"
if ! wait "$qt_pid"; then
    cat "$qt_log" >&2
    exit 1
fi
grep -v '^/' "$qt_log" || true
cmake --preset windows
cmake --build --preset windows
ctest --preset windows --parallel "$(nproc)"
