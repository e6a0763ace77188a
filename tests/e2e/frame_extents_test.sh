#!/usr/bin/env bash
# A window manager's frame extents place the whole window, frame included, in
# the middle of the screen; extents that cannot be a frame on this screen
# (wider or taller than it, up to the largest a 32-bit value holds) count for
# nothing, and the client area alone is centred. A stand-in manager that
# tells every window the extents it was given plays the manager; a window
# told them beforehand, even by a manager that lost the first request, maps
# at its place.
SWATCHLING=${1:?usage: frame_extents_test.sh swatchling stand_in_wm}
STAND_IN_WM=${2:?usage: frame_extents_test.sh swatchling stand_in_wm}
source "$(dirname "$0")/harness.sh"
harness_use x11

screen_width=1024 screen_height=768
# left right top bottom [how the manager tells] | the frame the window is
# placed with: told beforehand, told once it maps, or none
cases="
10 10 30 10                                 | told
10 10 30 10 deaf-first                      | told
10 10 30 10 zero-first                      | told on map
0xFFFFFFFF 0xFFFFFFFF 0xFFFFFFFF 0xFFFFFFFF | none
0x80000000 0x80000000 0x80000000 0x80000000 | none
0x7FFFFFFF 0x7FFFFFFF 0x7FFFFFFF 0x7FFFFFFF | none
0xFFFFFFFF 0 30 0                           | none
0 0 0 0x80000000                            | none
600 600 30 10                               | none
10 10 400 400                               | none
"

start_xvfb "${screen_width}x${screen_height}x24"

while IFS='|' read -r extents placed; do
    [ -n "$extents" ] || continue
    read -r left right top bottom how <<<"$extents"
    extents="$left $right $top $bottom${how:+ ($how)}"
    placed=$(xargs <<<"$placed")
    coproc manager { exec "$STAND_IN_WM" "$left" "$right" "$top" "$bottom" ${how:+"$how"}; }
    manager_pid=$manager_PID
    started_pids+=("$manager_pid")
    read_line_within 10 "${manager[0]}" && [ "$line" = ready ] ||
        fail "the stand-in manager did not come up for $extents"

    start_swatchling
    if [ "$placed" = none ]; then
        frame=(0 0 0 0)
    else
        frame=($((left)) $((right)) $((top)) $((bottom)))
    fi
    expected_x=$(((screen_width - frame[0] - 132 - frame[1]) / 2 + frame[0]))
    expected_y=$(((screen_height - frame[2] - 172 - frame[3]) / 2 + frame[2]))
    read_line_within 10 "${manager[0]}" || fail "extents $extents: the stand-in manager saw no map"
    if [ "$placed" = told ] && [ "$line" != "map $expected_x $expected_y" ]; then
        fail "extents $extents: mapped at ${line#map }, expected $expected_x $expected_y"
    fi
    # A program that missed the manager's answer before mapping places the
    # window again once it has it.
    wait_for placed "$expected_x" "$expected_y" || fail "extents $extents: client area at $window_x,$window_y, expected" \
        "$expected_x,$expected_y (frame $placed)"
    echo "ok: extents $extents: client area at $window_x,$window_y (frame $placed)"

    kill "$swatchling_pid"
    wait "$swatchling_pid" || true
    kill "$manager_pid"
    wait "$manager_pid" 2>/dev/null || true
done <<<"$cases"
echo "frame extents: all checks passed"
