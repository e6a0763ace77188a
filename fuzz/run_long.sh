#!/usr/bin/env bash
# A longer fuzzing run than the test's: fuzz/run_long.sh [SECONDS] (default
# one hour), on every core. Builds the fuzz preset first; a crash leaves its
# input in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target swatch_fuzzer
mkdir -p build/fuzz/corpus build/fuzz/crashes
cp -n fuzz/corpus/* build/fuzz/corpus/
build/fuzz/fuzz/swatch_fuzzer -max_total_time="$seconds" -fork="$(nproc)" \
    -artifact_prefix=build/fuzz/crashes/ build/fuzz/corpus
