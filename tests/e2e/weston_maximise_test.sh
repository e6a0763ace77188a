#!/usr/bin/env bash
# Weston with no X server, so the program runs on Wayland under Qt's own
# title bar: its maximise button must not end the program. (Weston holds a
# maximised window to the maximised size and ends a client that draws at any
# other.) Weston's X11 backend gives it a pointer inside an Xvfb; it follows
# the X pointer by relative motion, so every jump starts from the corner.
SWATCHLING=${1:?usage: weston_maximise_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use desktops/weston

start_xvfb 1100x850x24
start_weston_in_xvfb
env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 \
    "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)
wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
pointer_log=$work_dir/swatchling.log

# Qt's maximise button, right of the title, 17 pixels above the palette,
# clicked once the program has the pointer there.
pointer_away 0 0
xdotool mousemove "$((window_x + 2 + 93))" "$((window_y + 2 - 17))"
wait_for wayland_pointer_in "$pointer_log" || fail "the pointer never arrived on the title bar"
home="$window_x,$window_y"
mark=$(wc -l <"$work_dir/swatchling.log")
xdotool click 1
wait_for grep -q 'xdg_toplevel[@#][0-9]*\.set_maximized' "$work_dir/swatchling.log" ||
    fail "the maximise button was not reached"
wait_for configured_at_a_size_since "$work_dir/swatchling.log" "$mark" || fail "weston never maximised the window"
wait_for back_at_its_size "$work_dir/swatchling.log" ||
    fail "the window did not come back at its size: $(committed_geometries_in_order "$work_dir/swatchling.log" | tail -n1)"
wait_for find_palette || fail "the window did not come back"
# Left where it is (the toolkit drew it maximised), weston puts it back
# where it was; shown anew, weston places it as a new window.
shown_anew=no
[ "$(toplevels_made "$work_dir/swatchling.log")" -eq 1 ] || shown_anew=yes
[ "$shown_anew" = yes ] || [ "$window_x,$window_y" = "$home" ] ||
    fail "left maximised where it was, the window moved from $home to $window_x,$window_y"
# Drawing again is what weston judges: a hover makes the program draw.
# Weston answers in order: once the frame callback asked with that drawing
# is done, weston has taken the drawing, or ended the program instead.
mark=$(wc -l <"$work_dir/swatchling.log")
select_swatch 70 40
wait_for frame_done_since "$work_dir/swatchling.log" "$mark" ||
    fail "weston never finished a frame after the hover: $(tail -n 3 "$work_dir/swatchling.log")"
kill -0 "$swatchling_pid" || fail "Swatchling died of the maximise: $(grep -m1 error "$work_dir/swatchling.log")"
wayland_log_readable "$work_dir/swatchling.log"
! grep -q 'wl_display[@#]1\.error' "$work_dir/swatchling.log" || fail "a protocol error"
geometries_after_maximise "$work_dir/swatchling.log"
echo "ok: after Qt's maximise, alive and drawn at its own size: $geometries (shown anew: $shown_anew)"
echo "weston maximise: all checks passed"
