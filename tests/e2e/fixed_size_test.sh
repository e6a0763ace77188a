#!/usr/bin/env bash
# The window's size against a window manager that keeps the states it is
# asked for in the window's property alone: a full-screen or maximised state
# comes and goes with no change of size, and resizes by other clients are
# granted as asked. Whatever the order, the window ends in the normal state
# at its size and its place, at one and at two device pixels per pixel.
usage="usage: fixed_size_test.sh path/to/swatchling path/to/stand_in_wm"
SWATCHLING=${1:?$usage}
STAND_IN_WM=${2:?$usage}
source "$(dirname "$0")/harness.sh"
harness_use x11

start_xvfb
coproc manager { exec "$STAND_IN_WM" 0 0 0 0 states; }
started_pids+=("$manager_PID")
read_line_within 10 "${manager[0]}" && [ "$line" = ready ] ||
    fail "the stand-in manager did not come up"

for scale in 1 2; do
    QT_SCALE_FACTOR=$scale start_swatchling
    size="$((132 * scale))x$((172 * scale))"
    [ "${window_width}x$window_height" = "$size" ] ||
        fail "at scale $scale the window is ${window_width}x$window_height, expected $size"
    # The stand-in neither hides nor restores a window.
    run_fixed_size_sequences "$swatchling_window" "$window_x,$window_y" "$size" \
        "the stand-in manager at scale $scale" minimise
    kill "$swatchling_pid"
    wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end on SIGTERM"
done
echo "fixed size: all checks passed"
