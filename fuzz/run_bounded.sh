#!/usr/bin/env bash
# Runs the fuzzer for a bounded time from the committed seeds, in a scratch
# corpus so that the source tree stays as it is.
set -euo pipefail
fuzzer=${1:?usage: run_bounded.sh FUZZER SEEDS SECONDS}
seeds=${2:?}
seconds=${3:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$seeds"/* "$scratch"/
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
    "$scratch" 2>&1 | tail -n 25
