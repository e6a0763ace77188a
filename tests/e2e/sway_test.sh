#!/usr/bin/env bash
# Swatchling under sway, a tiling Wayland compositor that draws the frames
# itself: the window floats at its fixed size in sway's frame with the
# title, a full-screen request leaves it as it was, and so does every
# sequence of requests of the table that sway can make, hover frames a swatch
# and Copy copies, Copy shows the pointer that jumps out and straight back
# onto it, and the copy pastes after a close through sway.
SWATCHLING=${1:?usage: sway_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland clipboard desktops/sway
SWATCHLING=$(sway_client_program "$SWATCHLING")

start_xvfb 1100x850x24
start_sway
WAYLAND_DEBUG=1 start_swatchling_on_sway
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

asked_from=$(wc -l <"$work_dir/swatchling.log")
swaymsg -q '[app_id="org.swatchling.Swatchling"] fullscreen enable'
configured_since() {
    tail -n +"$(($2 + 1))" "$1" | grep -v -- '->' | grep -q 'xdg_surface[@#][0-9]*\.configure('
}
wait_for configured_since "$work_dir/swatchling.log" "$asked_from" &&
    wait_for configures_answered "$work_dir/swatchling.log" ||
    fail "the program did not answer sway's full-screen configure"
in_place() { floating_as_shown && find_palette && [ "$window_x,$window_y" = "$home" ]; }
wait_for in_place || fail "after a full-screen request: $(node) at $window_x,$window_y, not $home"
echo "ok: after a full-screen request, floating at its size at $home"

select_swatch 70 40
xdotool mousemove 0 0
point_at_copy
wait_for copy_hovered || fail "Copy did not take its hover colour"
xdotool click 1
expect_wayland_clipboard "$runtime/$socket" "rgb<0,0.75,0.75>" "hover frames the swatch, and Copy copies"

# Out of the window and straight back onto Copy in one go: sway tells of the
# leave and the enter at once, and Copy takes its hover colour on arrival,
# with no move after it. Ten times: the toolkit alone lost the arrival in
# about three of four.
jumps_onto_copy 10
echo "ok: a leave and an enter at once onto Copy, ten times: its hover colour on arrival"

# The table of requests, from sway's side (lib/desktops/sway.sh).
# Sway has no maximised state; its nearest, a tile of the whole workspace
# (floating disable), is a layout of sway's that a window cannot leave by
# itself, so a sequence is left out where the tile is not undone (floating
# enable). Sway has no minimised state either: those sequences are left out.
# Last of the checks that move the pointer: sway 1.7, once a tile is floated
# again, may tell the window of a pointer motion with no frame event after
# it, which the window then waits for (WAYLAND_DEBUG showed the motion alone
# until the next move, in 8 of 36 runs side by side).
sequence_steps=sway run_fixed_size_sequences "$swatchling_pid" "$home" 132x172 sway "minimise max/unmax"

if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/sway.png"
fi

swaymsg -q '[app_id="org.swatchling.Swatchling"] kill'
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a close"
wait "$swatchling_pid" || fail "Swatchling ended with status $?"
expect_wayland_clipboard "$runtime/$socket" "rgb<0,0.75,0.75>" "closed through sway, status 0, and the copy pastes"
echo "sway: all checks passed"
