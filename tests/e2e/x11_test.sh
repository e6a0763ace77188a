#!/usr/bin/env bash
# End to end on a real X server: the pointer driven by xdotool, the clipboard
# read back by xclip, as a person would use Swatchling.
SWATCHLING=${1:?usage: x11_test.sh path/to/swatchling}
source "$(dirname "$0")/x11_session.sh"

start_xvfb
start_swatchling
[ "$window_width" -eq 132 ] && [ "$window_height" -eq 172 ] ||
    fail "window is ${window_width}x${window_height}, expected 132x172"

# Nothing selected yet: Copy leaves the clipboard as it was.
set_clipboard "left alone"
point_at_copy
xdotool click 1
sleep 0.3
expect_clipboard "left alone" "Copy before any selection changes nothing"

# Swatches across the grid, each copied with a plain click on Copy.
check_swatch() {
    select_swatch "$1" "$2"
    point_at_copy
    xdotool click 1
    expect_clipboard "$3" "swatch at ($1, $2)"
}
check_swatch 8 8 "rgb<1,0,0>"
check_swatch 70 40 "rgb<0,0.75,0.75>"
check_swatch 20 24 "rgb<0.875,0.4375,0>"
check_swatch 100 10 "rgb<1,0,1>"
check_swatch 127 143 "rgb 0"
check_swatch 16 16 "rgb<1,0,0>"
check_swatch 17 16 "rgb<1,0.5,0>"
check_swatch 60 100 "rgb<0,0.25,0>"
check_swatch 120 70 "rgb 0.5"

# Freeze on a swatch, wander over others, copy: the frozen one is copied.
select_swatch 20 40
xdotool click 1
point_at_swatch 100 100
settle
point_at_swatch 5 130
settle
point_at_copy
xdotool click 1
expect_clipboard "rgb<0.75,0.375,0>" "frozen selection"

# Release the freeze; the selection follows again.
point_at_swatch 40 40
settle
xdotool click 1
select_swatch 90 60
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0,0.625>" "selection follows again after a second click"

# Right button, pressed on Copy and released outside the window.
select_swatch 40 8
point_at_copy
xdotool mousedown 3
xdotool mousemove "$((window_x + 400))" "$((window_y + 300))"
xdotool mouseup 3
expect_clipboard "rgb<1,1,0>" "right button released outside the window"

kill -0 "$swatchling_pid" || fail "Swatchling is gone"
echo "x11 end-to-end: all checks passed"
