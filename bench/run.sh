#!/usr/bin/env bash
# Runs every benchmark and prints its figures: bench/run.sh
# Builds the release preset first and starts a private Xvfb for the
# benchmarks that measure through an X server. Takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release -DSWATCHLING_BENCHMARKS=ON >/dev/null
cmake --build --preset release >/dev/null

SWATCHLING=build/release/app/swatchling
bin=build/release/bench
source tests/e2e/x11_session.sh
start_xvfb 1024x768x24

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "== one pointer step in process (offscreen platform)"
"$bin/step_bench" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_format=console 2>/dev/null | tee "$work_dir/step.txt" | grep -E 'median|^Bench|^-'
step=$(awk '/BM_PalettePointerStep_median/ {print $2}' "$work_dir/step.txt")
fill=$(awk '/BM_FillSameImage_median/ {print $2}' "$work_dir/step.txt")
awk -v s="$step" -v f="$fill" 'BEGIN {printf "  step / fill: %.2f (goal: at most 3)\n", s / f}'
echo
echo "== start-up, interleaved with the toolkit's floor"
"$bin/x11_bench" startup 21 "$SWATCHLING" -- "$bin/floor_qt_window"
echo "  (goals: painted at most 1.00, peak memory at most 1.05 times the floor)"
echo
echo "== pointer to pixels, against raw Xlib"
"$bin/x11_bench" pointer 1000 "$SWATCHLING" -- "$bin/floor_xlib"
echo "  (goals: median at most 2.5 times the floor, 99th percentile under 2 ms)"
echo
echo "== idle"
"$bin/x11_bench" idle 10 "$SWATCHLING"
echo "  (goal: no CPU, no wake-ups)"
echo
echo "== event storm"
"$bin/storm_bench"
