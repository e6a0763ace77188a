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

# The table of requests, from sway's side, to the window by its process.
# Sway has no maximised state; its nearest, a tile of the whole workspace
# (floating disable), is a layout of sway's that a window cannot leave by
# itself, so a sequence is left out where the tile is not undone (floating
# enable). Sway has no minimised state either: those sequences are left out.
# The window's own size is what sway reports as its geometry; sway keeps a
# floating frame at the size a resize set it to, around the window at its
# own size in the middle, until the window's geometry changes, which a
# window of a fixed size never does.
sway_request() {
    local size
    case $2 in
        full) set -- "$1" "fullscreen enable" ;;
        unfull) set -- "$1" "fullscreen disable" ;;
        max) set -- "$1" "floating disable" ;;
        unmax) set -- "$1" "floating enable" ;;
        resize:*)
            size=${2#resize:}
            set -- "$1" "resize set ${size%x*} ${size#*x}"
            ;;
        *) fail "no such request on sway: $2" ;;
    esac
    swaymsg -q "[pid=$1] $2" || fail "sway did not take '$2': $(sway_state "$1")"
}
# "type full-screen-mode WxH x,y WxH": the node of process $1's window, with the
# window's own size and the place and size of sway's frame.
sway_node() {
    swaymsg -t get_tree -r | jq -r --argjson pid "$1" '.. | objects
        | select(.pid? == $pid and (.type == "con" or .type == "floating_con"))
        | "\(.type) \(.fullscreen_mode) \(.geometry.width)x\(.geometry.height) \(.rect.x),\(.rect.y) \(.rect.width)x\(.rect.height)"'
}
# The window is there, out of full screen, and has answered what sway asked
# last: the program has acted on the request, and a later one finds the
# window it shows.
sway_caught_up() {
    wait_for sway_out_of_full_screen "$1" && wait_for configures_answered "$work_dir/swatchling.log"
}
sway_out_of_full_screen() {
    local node
    node=$(sway_node "$1")
    [ -n "$node" ] && [ "$(wc -l <<<"$node")" -eq 1 ] && [ "$(cut -d' ' -f2 <<<"$node")" = 0 ]
}
# Floating, out of full screen, at its own size, the palette on the screen.
# Where is sway's: a Wayland client cannot place itself, and after a resize
# set sway keeps the frame's top left where the larger frame had it (1.10)
# or the window where it was (1.7). (What the program committed is told on
# a failure: Qt 6.8, unlike 6.4, answers a configure of another size with
# that size as its window geometry while its buffer and the window sway
# shows keep the fixed size.)
sway_in_place() {
    [ "$(sway_node "$1" | cut -d' ' -f1-3)" = "floating_con 0 $3" ] && find_palette
}
sway_state() {
    find_palette || window_x=none window_y=none
    echo "sway has $(sway_node "$1" | tr '\n' ' ')(type, full-screen mode, size, frame, frame size)," \
        "the palette at $window_x,$window_y, committed: $(committed_geometries "$work_dir/swatchling.log" | tr '\n' ' ')"
}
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
