#!/usr/bin/env bash
# At two device pixels per pixel the window doubles, the swatches are sharp
# squares of solid colour, the white frame is drawn at the doubled width, and
# the pointer still selects the swatch under it.
SWATCHLING=${1:?usage: high_density_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard
scale=2

start_xvfb
QT_SCALE_FACTOR=$scale start_swatchling
[ "$window_width" -eq 264 ] && [ "$window_height" -eq 344 ] ||
    fail "window is ${window_width}x${window_height}, expected 264x344"

# Device pixel of a surface position, on the screen.
surface_x() { echo $((window_x + scale * (2 + $1))); }
surface_y() { echo $((window_y + scale * (2 + $1))); }

# The top row of the first two swatches, red then orange, 32 device pixels
# each and nothing in between, once the window has drawn (it is mapped
# before it draws).
expected=$( (printf '255,0,0\n%.0s' $(seq 32); printf '255,128,0\n%.0s' $(seq 32)) )
row_drawn() {
    actual=$(screen_row "$(surface_x 0)" "$(surface_y 8)" 64)
    [ "$actual" = "$expected" ]
}
wait_for row_drawn || fail "swatches 1 and 10 are not sharp: $(uniq -c <<<"$actual" | tr '\n' ' ')"
echo "ok: neighbouring swatches are sharp at ratio 2"

# Hover the cyan swatch at (70, 40): its left edge line x = 64 gets a white
# frame 2 pixels wide, 4 device pixels, from x = 63 to 64 in surface pixels.
select_swatch 70 40
row=$(screen_row "$(surface_x 61)" "$(surface_y 40)" 10)
expected=$( (printf '0,192,0\n%.0s' 1 2 3 4; printf '255,255,255\n%.0s' 1 2 3 4; printf '0,192,192\n%.0s' 1 2) )
[ "$row" = "$expected" ] || fail "the frame at ratio 2 is not 4 device pixels: $(uniq -c <<<"$row" | tr '\n' ' ')"
echo "ok: the white frame is drawn at the scaled width"

point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "copy after hovering at ratio 2"
echo "high density: all checks passed"
