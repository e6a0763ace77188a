#!/usr/bin/env bash
# An output's scale changed while the window is on it, under sway: from 2 to
# 3. Where the toolkit tells the window of its new device pixel ratio
# (second argument "tells"), the window is then drawn as one opened at 3,
# pixel for pixel; where it does not ("silent"), sway stretches the window's
# 2x image, and the palette is still exact. Copy copies either way.
SWATCHLING=${1:?usage: live_scale_test.sh path/to/swatchling tells|silent}
toolkit=${2:?usage: live_scale_test.sh path/to/swatchling tells|silent}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard desktops/sway
SWATCHLING=$(sway_client_program "$SWATCHLING")

start_xvfb 2048x1280x24
start_sway
# An output large enough for the whole window at 3 where sway placed it at 2.
set_output() {
    swaymsg -q "output * resolution 1920x1200 scale $1" || fail "sway refused the scale $1"
}

# The window's image at the scale: the palette inside its border, or the
# whole client area.
grab() {
    local area="$((128 * scale))x$((144 * scale))+$((window_x + 2 * scale))+$((window_y + 2 * scale))"
    [ "$1" = palette ] || area="$((132 * scale))x$((172 * scale))+$window_x+$window_y"
    import -window root -crop "$area" +repage "$2"
}
# The count of pixels that differ; ImageMagick 7 follows it with the same
# count normalised, in brackets.
pixels_differing() {
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    echo "${count%% *}"
}
same_image() {
    [ "$(pixels_differing "$1" "$2")" = 0 ]
}

# What the window looks like when it opens at 3.
set_output 3
scale=3
start_swatchling_on_sway
grab palette "$work_dir/palette-at-3.png"
grab window "$work_dir/window-at-3.png"
end_started $((${#started_pids[@]} - 1))

set_output 2
scale=2
start_swatchling_on_sway
echo "ok: opened at scale 2"

set_output 3
scale=3
wait_for find_palette || fail "after the change to 3, no palette drawn at 3"
if [ "$toolkit" = tells ]; then
    looks_opened_at_3() { grab window "$work_dir/now.png" && same_image "$work_dir/now.png" "$work_dir/window-at-3.png"; }
    wait_for looks_opened_at_3 ||
        fail "after the change to 3 the window differs from one opened at 3 in $(pixels_differing "$work_dir/now.png" "$work_dir/window-at-3.png") pixels"
    echo "ok: scale 2 changed to 3 live: the window is drawn as one opened at 3"
else
    palette_exact() { grab palette "$work_dir/now.png" && same_image "$work_dir/now.png" "$work_dir/palette-at-3.png"; }
    wait_for palette_exact || fail "after the change to 3 the palette is not exact"
    echo "ok: scale 2 changed to 3 live: stretched by sway, the palette is exact"
fi

select_swatch 70 40
point_at_copy
wait_for copy_hovered || fail "Copy shows no hover after the change"
xdotool click 1
expect_wayland_clipboard "$runtime/$socket" "rgb<0,0.75,0.75>" "Copy copies after the change"
echo "live scale: all checks passed"
