#!/usr/bin/env bash
# Swatchling under sway, a tiling Wayland compositor that draws the frames
# itself: the window floats at its fixed size in sway's frame with the
# title, a full-screen request leaves it as it was, hover frames a swatch
# and Copy copies, and the copy pastes after a close through sway.
SWATCHLING=${1:?usage: sway_test.sh path/to/swatchling}
source "$(dirname "$0")/x11_session.sh"
SWATCHLING=$(sway_client_program "$SWATCHLING")

start_xvfb 1100x850x24
start_sway
start_swatchling_on_sway
home="$window_x,$window_y"

# The window's node in sway's tree: "type name border fullscreen WxH", the
# size being the surface's own.
node() {
    swaymsg -t get_tree -r | jq -r '.. | objects | select(.app_id? == "org.swatchling.Swatchling")
        | "\(.type) \(.name) \(.border) \(.fullscreen_mode) \(.geometry.width)x\(.geometry.height)"'
}
floating_as_shown() { [ "$(node)" = "floating_con Swatchling normal 0 132x172" ]; }
wait_for floating_as_shown || fail "sway shows the window as: $(node)"
echo "ok: floating, 132x172, in sway's frame with the title"

swaymsg -q '[app_id="org.swatchling.Swatchling"] fullscreen enable'
sleep 0.5
in_place() { floating_as_shown && find_palette && [ "$window_x,$window_y" = "$home" ]; }
wait_for in_place || fail "after a full-screen request: $(node) at $window_x,$window_y, not $home"
echo "ok: after a full-screen request, floating at its size at $home"

select_swatch 70 40
xdotool mousemove 0 0
settle
point_at_copy
copy_hovered() { [ "$(screen_pixel "$((window_x + 8))" "$((window_y + 152))")" = "0,136,255" ]; }
wait_for copy_hovered || fail "Copy did not take its hover colour"
xdotool click 1
paste() { XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket timeout 5 wl-paste -n 2>/dev/null || true; }
copied() { [ "$(paste)" = "rgb<0,0.75,0.75>" ]; }
wait_for copied || fail "the clipboard holds '$(paste)'"
echo "ok: hover frames the swatch, and Copy copies"

if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/sway.png"
fi

swaymsg -q '[app_id="org.swatchling.Swatchling"] kill'
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a close"
wait "$swatchling_pid" || fail "Swatchling ended with status $?"
wait_for copied || fail "after the close the clipboard holds '$(paste)'"
echo "ok: closed through sway, status 0, and the copy pastes"
echo "sway: all checks passed"
