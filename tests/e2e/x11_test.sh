#!/usr/bin/env bash
# End to end on a real X server: the pointer driven by xdotool, the clipboard
# read back by xclip, as a person would use Swatchling.
SWATCHLING=${1:?usage: x11_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard

start_xvfb
start_swatchling
[ "$window_width" -eq 132 ] && [ "$window_height" -eq 172 ] ||
    fail "window is ${window_width}x${window_height}, expected 132x172"

# What the window asks of a window manager: a fixed size, and of the caption
# buttons Close only (Motif hints: no minimise or maximise function or
# decoration); centred on the 1024 x 768 screen; a 32-pixel icon.
hints=$(xprop -id "$swatchling_window" WM_NORMAL_HINTS _MOTIF_WM_HINTS _NET_WM_ICON)
grep -q "minimum size: 132 by 172" <<<"$hints" && grep -q "maximum size: 132 by 172" <<<"$hints" ||
    fail "the window's size is not fixed: $hints"
# The Motif hints are five values exactly: flags, functions, decorations,
# input mode, status; any more would be whatever memory follows them.
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$hints")
IFS=', ' read -r -a motif_values <<<"$motif"
[ "${#motif_values[@]}" -eq 5 ] || fail "the Motif hints hold ${#motif_values[@]} values: $motif"
IFS=' ' read -r motif_flags motif_functions motif_decorations motif_input motif_status <<<"${motif_values[*]}"
[ $((motif_flags & 3)) -eq 3 ] || fail "no Motif functions and decorations given: $motif"
[ $((motif_functions & 0x18)) -eq 0 ] || fail "minimise or maximise allowed: $motif"
[ $((motif_functions & 0x20)) -ne 0 ] || fail "close not allowed: $motif"
[ $((motif_decorations & 0x60)) -eq 0 ] || fail "minimise or maximise buttons asked for: $motif"
[ $((motif_input)) -eq 0 ] && [ $((motif_status)) -eq 0 ] ||
    fail "Motif input mode or status set: $motif"
grep -q "Icon (32 x 32)" <<<"$hints" || fail "no 32-pixel icon on the window"
# Where the platform draws a frame of its own around the window, as Windows
# does under Wine, the frame is what is centred; that test checks it itself.
if [ -z "${SWATCHLING_CENTRED_BY_FRAME:-}" ]; then
    [ "$window_x" -eq $(((1024 - 132) / 2)) ] && [ "$window_y" -eq $(((768 - 172) / 2)) ] ||
        fail "window at $window_x,$window_y, not centred"
    echo "ok: centred"
fi
echo "ok: fixed size, Close only, with its icon"

# Nothing selected yet: Copy leaves the clipboard as it was.
set_clipboard "left alone"
point_at_copy
xdotool click 1
# The program handles events in order: once a later hover shows its frame,
# the click has been handled, and a copy it made would be on the clipboard.
select_swatch 8 8
expect_clipboard "left alone" "Copy before any selection changes nothing"

# The Copy button's own colours on the screen, away from its caption and
# frame: hovered, then held down; the release copies as usual.
pixel_is() {
    [ "$(screen_pixel "$1" "$2")" = "$3" ]
}
copy_x=$((window_x + scale * 8))
copy_y=$((window_y + scale * 160))
select_swatch 8 8
point_at_copy
wait_for pixel_is "$copy_x" "$copy_y" "0,136,255" ||
    fail "hovered Copy shows $(screen_pixel "$copy_x" "$copy_y"), expected 0,136,255"
xdotool mousedown 1
wait_for pixel_is "$copy_x" "$copy_y" "136,0,255" ||
    fail "pressed Copy shows $(screen_pixel "$copy_x" "$copy_y"), expected 136,0,255"
xdotool mouseup 1
expect_clipboard "rgb<1,0,0>" "Copy shows its hover and pressed colours, then copies"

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

# Freeze on a swatch, wander over others, copy: the frozen one is copied,
# and its frame stays where it was.
select_swatch 20 40
xdotool click 1
move_over_palette 100 100
move_over_palette 5 130
swatch_framed 20 40 && ! swatch_framed 100 100 && ! swatch_framed 5 130 ||
    fail "the frame left the frozen swatch at (20, 40)"
point_at_copy
xdotool click 1
expect_clipboard "rgb<0.75,0.375,0>" "frozen selection"

# Release the freeze; the selection follows again.
move_over_palette 40 40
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
