#!/usr/bin/env bash
# Runs every benchmark and prints its figures:
#   bench/run.sh [--ends] [--no-old | OLD_REVISION]
# Builds the release preset, and the program as of OLD_REVISION (a012828,
# the drawing surface with its own box writer, unless told otherwise) from
# that revision's files in a build folder of its own, to measure the two in
# one run; with --no-old, the program alone against the floors. Starts a
# private Xvfb for the benchmarks that measure through an X server, and runs
# them on the cores in SWATCHLING_BENCH_CPUS (0-3 unless set). Sums up,
# after the idle check, the ratios to the floors that docs/performance.md
# records for each release. Takes a few minutes; with --ends, 200 ends in a
# row on sway and on KWin (bench/ends.sh) as well, some ten minutes more.
# bench/in_root.sh runs it in a Debian root of another release.
set -euo pipefail
cd "$(dirname "$0")/.."

ends=false
old_revision=a012828
while [ $# -gt 0 ]; do
    case "$1" in
        --ends) ends=true ;;
        --no-old) old_revision= ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) old_revision=$1 ;;
    esac
    shift
done
cpus=${SWATCHLING_BENCH_CPUS:-0-3}

scripts/install-deps.sh
cmake --preset release -DSWATCHLING_BENCHMARKS=ON >/dev/null
cmake --build --preset release >/dev/null

SWATCHLING=build/release/app/swatchling
bin=build/release/bench
old=()
if [ -z "$old_revision" ]; then
    :
elif git rev-parse -q --verify "$old_revision^{commit}" >/dev/null; then
    old_build=build/old-$old_revision
    rm -rf "$old_build-src"
    mkdir -p "$old_build-src"
    git archive "$old_revision" | tar -x -C "$old_build-src"
    cmake -S "$old_build-src" -B "$old_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$old_build" --target swatchling >/dev/null
    old=(-- "$old_build/app/swatchling")
else
    echo "(revision $old_revision is not in this clone: measuring without it)"
fi

source tests/e2e/harness.sh
harness_use x11 ibus
# The shell and all it starts from here on: Xvfb, the programs, the probes.
taskset -cp "$cpus" $$ >/dev/null
start_xvfb 1024x768x24
# A session bus, as a desktop has, for the screen-reader bridge to ask.
start_session_bus

echo "== machine: $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), run on cores $cpus"
echo
echo "== one pointer step in process (offscreen platform)"
"$bin/step_bench" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_format=console 2>/dev/null | tee "$work_dir/step.txt" | grep -E 'median|^Bench|^-'
step=$(awk '/BM_PalettePointerStep_median/ {print $2}' "$work_dir/step.txt")
fill=$(awk '/BM_FillSameImage_median/ {print $2}' "$work_dir/step.txt")
awk -v s="$step" -v f="$fill" 'BEGIN {printf "  step / fill: %.2f\n", s / f}'
echo
echo "== start-up, interleaved with the toolkit's floor"
"$bin/x11_bench" startup 61 "$SWATCHLING" "${old[@]}" -- "$bin/floor_qt_window" |
    tee "$work_dir/startup.txt"
echo "  (goals: painted at most 1.00, peak memory at most 1.05 times the floor)"
echo
echo "== start-up where an input method runs: ibus with its own D-Bus session"
if start_ibus; then
    QT_IM_MODULE=ibus "$bin/x11_bench" startup 61 "$SWATCHLING" "${old[@]}" \
        -- "$bin/floor_qt_window"
    echo "  (QT_IM_MODULE=ibus, as an ibus desktop sets it; goal: painted at most 1.00)"
else
    echo "  (ibus could not be started here)"
fi
echo
echo "== pointer to pixels, against the old code and raw Xlib"
"$bin/x11_bench" pointer 1000 "$SWATCHLING" "${old[@]}" -- "$bin/floor_xlib" |
    tee "$work_dir/pointer.txt"
echo "  (goals: median within 5 % of the old code's, 99th percentile under 2 ms)"
echo
echo "== idle"
"$bin/x11_bench" idle 10 "$SWATCHLING" | tee "$work_dir/idle.txt"
echo "  (goal: no CPU, no wake-ups)"
echo
echo "== ratios to this release's floors (Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?'))"
sed -n 's/^  ratio swatchling\( (release)\)\? \/ floor_qt_window, median of pairs: .*painted \([0-9.]*\),.*peak memory \([0-9.]*\)$/  start-up painted \2 (goal at most 1.00), peak memory \3 (at most 1.05)/p' \
    "$work_dir/startup.txt"
sed -n 's/^  ratio of medians swatchling\( (release)\)\? \/ floor_xlib: \([0-9.]*\) (median of [0-9]* block pairs: \([0-9.]*\))$/  pointer to pixels \2 of raw Xlib, by block pairs \3 (at most 2.5)/p' \
    "$work_dir/pointer.txt"
sed -n 's/^idle for [0-9]* s, untouched: swatchling used \([0-9.]*\) ms of CPU and woke up \([0-9]*\) times.*/  idle \1 ms CPU, \2 wake-ups (goal 0)/p' \
    "$work_dir/idle.txt"
echo
echo "== event storm"
"$bin/storm_bench"
echo
echo "== the copied text after the end, where nothing else keeps the clipboard"
bench/clipboard_after_exit.sh "$SWATCHLING" "$bin/bench_x11_probe" 11
echo "  (goals: what stays behind at most 4 MiB resident; the end not noticeably later)"
if $ends; then
    echo
    echo "== 200 ends in a row on Wayland, each closed through the compositor"
    bench/ends.sh "$SWATCHLING" 200
    echo "  (goals: no end at the bound, no status but 0, no process of the program's left)"
fi
