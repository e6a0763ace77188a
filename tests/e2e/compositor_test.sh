#!/usr/bin/env bash
# Swatchling under GNOME's compositor, mutter, nested in an Xvfb whose pointer
# it follows: a compositor that draws no window frames itself, and that
# reports a pointer jumping into a window as an enter with no motion.
#   native:   no X server in the session; the program runs on Wayland with
#             Qt's own title bar, whose maximise must leave it as it was.
#   xwayland: the session has mutter's X server; the program runs through it
#             and mutter frames it from the window's X11 hints, Close only.
# Either way a jump onto a swatch frames it, and Copy reaches the Wayland
# clipboard.
usage="usage: compositor_test.sh path/to/swatchling native|xwayland path/to/x11_probe path/to/screen_cast_shot"
SWATCHLING=${1:?$usage}
mode=${2:?$usage}
PROBE=${3:?$usage}
SCREEN_CAST_SHOT=${4:?$usage}
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland clipboard desktops/mutter

start_xvfb 1100x850x24
export HOME="$work_dir/home"
mkdir -p "$HOME"
start_session_bus
socket=swatchling-mutter-$$
case $mode in
native) x11=(--no-x11) mutter_env=() ;;
xwayland) x11=() mutter_env=("${mutter_x_env[@]}") ;;
*) fail "no such mode: $mode" ;;
esac
start_mutter "$socket" mutter.log "${x11[@]}"
[ "$mutter_session" = nested ] || start_mutter_screen

session=(env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland)
if [ "$mode" = xwayland ]; then
    xwayland_display() { grep -o 'Using public X11 display :[0-9]*' "$work_dir/mutter.log" | grep -o ':[0-9]*$'; }
    wait_for xwayland_display >/dev/null || fail "mutter started no X server"
    xwayland=$(xwayland_display)
    xauthority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
    session+=(DISPLAY="$xwayland" XAUTHORITY="$xauthority")
    on_xwayland() { DISPLAY=$xwayland XAUTHORITY=$xauthority "$@"; }
    # mutter starts its X server when the first X client connects: that
    # start is the server's, and is waited for before the program's own.
    xwayland_answers() { on_xwayland timeout 5 xdpyinfo >/dev/null 2>&1; }
    wait_for xwayland_answers || fail "mutter's X server $xwayland does not answer"
    x11_env=(DISPLAY="$xwayland" XAUTHORITY="$xauthority")
else
    pointer_log=$work_dir/swatchling.log
fi
xdotool mousemove 0 0
"${session[@]}" WAYLAND_DEBUG=1 "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)

wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
home="$window_x,$window_y"

if [ "$mode" = native ]; then
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Swatchling")' "$work_dir/swatchling.log" ||
        fail "the program did not run as a Wayland client"
    echo "ok: without an X server, a native Wayland window"
else
    wait_for swatchling_window_shown || fail "no Swatchling window on mutter's X server"
    window=$swatchling_window
    wayland_log_readable "$work_dir/swatchling.log"
    ! grep -q 'xdg_surface[@#][0-9]*\.get_toplevel' "$work_dir/swatchling.log" || fail "the program ran on Wayland"
    allowed=$(on_xwayland xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    for action in MAXIMIZE MINIMIZE RESIZE FULLSCREEN; do
        ! grep -q "_NET_WM_ACTION_$action" <<<"$allowed" || fail "mutter allows $action: $allowed"
    done
    grep -q _NET_WM_ACTION_CLOSE <<<"$allowed" || fail "mutter offers no close: $allowed"
    echo "ok: through mutter's X server, framed by mutter with Close only"
fi

# One jump from outside onto a swatch, and no further move: the compositor
# tells of an enter alone, and the swatch is selected and framed.
motions_before=$(grep -c 'wl_pointer[@#][0-9]*\.motion' "$work_dir/swatchling.log" || true)
(select_swatch 70 40) ||
    fail "after the jump: $(grep -E 'wl_pointer[@#][0-9]*\.(enter|leave|motion)' "$work_dir/swatchling.log" | tail -n 3)"
# Nested, mutter follows the Xvfb's pointer, which jumps; headless, its
# pointer is a remote desktop's, which mutter moves there with a motion.
if [ "$mode" = native ]; then
    grep -q 'wl_pointer[@#][0-9]*\.enter' "$work_dir/swatchling.log" || fail "no pointer enter"
    if [ "$mutter_session" = nested ]; then
        [ "$(grep -c 'wl_pointer[@#][0-9]*\.motion' "$work_dir/swatchling.log" || true)" = "$motions_before" ] ||
            fail "mutter sent a motion with the jump; the enter alone was not tried"
        echo "ok: an enter with no motion frames the swatch"
    else
        echo "ok: an enter frames the swatch (headless mutter moves its pointer with a motion)"
    fi
fi

# Away and straight onto Copy: it takes its hover colour on arrival.
pointer_away 0 0
point_at_copy
wait_for copy_hovered || fail "Copy did not take its hover colour when the pointer arrived on it"
xdotool click 1
expect_wayland_clipboard "$socket" "rgb<0,0.75,0.75>" "Copy reaches the Wayland clipboard"

if [ "$mode" = native ]; then
    # Qt's own title bar: its maximise button, right of the title, 17 pixels
    # above the palette, clicked once the program has the pointer there and
    # has heard it move on it.
    pointer_away 0 0
    xdotool mousemove "$((window_x + 2 + 93))" "$((window_y + 2 - 17))"
    wait_for wayland_pointer_in "$pointer_log" || fail "the pointer never arrived on the title bar"
    mark=$(wc -l <"$pointer_log")
    xdotool mousemove_relative 1 0
    wait_for wayland_pointer_event_since "$pointer_log" motion "$mark" ||
        fail "the program never heard the pointer move on the title bar"
    xdotool click 1
    wait_for grep -q 'xdg_toplevel[@#][0-9]*\.set_maximized' "$work_dir/swatchling.log" ||
        fail "the maximise button was not reached"
    wait_for grep -q 'xdg_toplevel[@#][0-9]*\.unset_maximized' "$work_dir/swatchling.log" ||
        fail "the window stayed maximised"
    wait_for back_at_its_size "$work_dir/swatchling.log" ||
        fail "the window did not come back at its size: $(committed_geometries_in_order "$work_dir/swatchling.log" | tail -n1)"
    # Drawing again is what mutter judges: a hover makes the program draw,
    # and once the frame callback asked with that drawing is done, mutter
    # has taken every drawing before it, or ended the program instead.
    wait_for find_palette || fail "the window did not come back"
    mark=$(wc -l <"$work_dir/swatchling.log")
    select_swatch 100 10
    wait_for frame_done_since "$work_dir/swatchling.log" "$mark" ||
        fail "mutter never finished a frame after the maximise"
    kill -0 "$swatchling_pid" || fail "Swatchling died of the maximise: $(tail -n 3 "$work_dir/swatchling.log")"
    geometries_after_maximise "$work_dir/swatchling.log"
    wait_for find_palette && [ "$window_x,$window_y" = "$home" ] ||
        fail "the window moved from $home to $window_x,$window_y"
    echo "ok: Qt's maximise leaves the window as it was: $geometries at $home"
else
    on_xwayland wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    on_xwayland wmctrl -i -r "$window" -b add,fullscreen
    on_xwayland manager_caught_up "$window" || fail "mutter does not answer a keep-above request"
    wait_for find_palette && [ "$window_x,$window_y" = "$home" ] ||
        fail "the window moved from $home to $window_x,$window_y"
    geometry=$(on_xwayland xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')
    [ "$geometry" = " Width: 132 Height: 172 " ] || fail "the window is now $geometry"
    echo "ok: maximise and full-screen requests leave the window as it was"
fi
if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/mutter-$mode.png"
fi
echo "mutter $mode: all checks passed"
