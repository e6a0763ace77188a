#!/usr/bin/env bash
# Swatchling under KDE's compositor, kwin_wayland, windowed in an Xvfb whose
# pointer it follows, with no X server of its own: the program runs on
# Wayland and KWin draws the frame, with the buttons the window allows. A
# jump onto a swatch or onto Copy (an enter with no motion) shows at once,
# Copy reaches the Wayland clipboard, and a full-screen request from KWin's
# side is undone with the palette shown as it was, as is every sequence of
# requests of the table.
SWATCHLING=${1:?usage: kwin_wayland_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland clipboard desktops/kwin

start_xvfb 1100x850x24
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
start_session_bus
start_kwin_wayland

# What KWin makes of the window: sets kwin_window to "minimise maximise close
# decorated full-screen x,y widthxheight client-widthxclient-height" (the
# frame's place and size, and the window's own size inside it).
read_kwin_window() {
    local tag="swatchling-$((script_count + 1)): "
    # KWin 6 tells the window's own geometry; KWin 5 its buffer's, the same
    # for a window that draws no frame of its own.
    kwin_script "var inside = c.clientGeometry || c.bufferGeometry;
        print('$tag' + c.minimizable + ' ' + c.maximizable + ' ' +
        c.closeable + ' ' + !c.noBorder + ' ' + c.fullScreen + ' ' + c.frameGeometry.x + ',' +
        c.frameGeometry.y + ' ' + c.frameGeometry.width + 'x' + c.frameGeometry.height + ' ' +
        inside.width + 'x' + inside.height);"
    wait_for grep -q "$tag" "$work_dir/kwin.log" || fail "KWin did not describe the window"
    kwin_window=$(grep -o "$tag.*" "$work_dir/kwin.log" | head -n1)
    kwin_window=${kwin_window#"$tag"}
}

xdotool mousemove 0 0
env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
    WAYLAND_DEBUG=1 "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)
wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
home="$window_x,$window_y"

grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Swatchling")' "$work_dir/swatchling.log" ||
    fail "the program did not run as a Wayland client"
# Mode 2 of the decoration protocol: the compositor draws the frame.
grep -q 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure(2)' "$work_dir/swatchling.log" ||
    fail "KWin did not take the frame on: $(grep 'decoration' "$work_dir/swatchling.log" | tail -n 3)"
read_kwin_window
read -r minimise maximise close decorated _ _ frame_size client_size <<<"$kwin_window"
[ "$decorated" = true ] || fail "KWin drew no frame: $kwin_window"
# Breeze shows a button for each action the window allows; a fixed size
# leaves maximise out, and Wayland gives the program no say over minimise.
[ "$minimise $maximise $close" = "true false true" ] ||
    fail "the buttons are not minimise and close: $kwin_window"
# Breeze 5 draws no side borders, Breeze 6 one pixel each.
[ "$client_size" = 132x172 ] || fail "KWin holds the window at $client_size, not 132x172"
frame_width=${frame_size%x*} frame_height=${frame_size#*x}
[ "$frame_width" -ge 132 ] && [ "$frame_width" -le 136 ] && [ "$frame_height" -gt 172 ] ||
    fail "the frame is $frame_size around the 132x172 window"
echo "ok: a native Wayland window, framed by KWin ($frame_size) with minimise and close"
kwin_home=$kwin_window

# One jump from outside onto a swatch, and no further move: KWin tells of an
# enter alone, and the swatch is selected and framed.
(select_swatch 70 40) ||
    fail "after the jump: $(grep -E 'wl_pointer[@#][0-9]*\.(enter|leave|motion)' "$work_dir/swatchling.log" | tail -n 3)"
grep -q 'wl_pointer[@#][0-9]*\.enter' "$work_dir/swatchling.log" || fail "no pointer enter"
wayland_log_readable "$work_dir/swatchling.log"
! grep -q 'wl_pointer[@#][0-9]*\.motion' "$work_dir/swatchling.log" ||
    fail "KWin sent a motion with the jump; the enter alone was not tried"
echo "ok: an enter with no motion frames the swatch"

# Away and straight onto Copy: it takes its hover colour on arrival.
xdotool mousemove 1023 767
point_at_copy
wait_for copy_hovered || fail "Copy did not take its hover colour when the pointer arrived on it"
xdotool click 1
expect_wayland_clipboard "$socket" "rgb<0,0.75,0.75>" "Copy reaches the Wayland clipboard"

# Away and back onto Copy while the program is stopped: the leave and the
# enter reach it in one batch (as they do on a busy machine), and Copy takes
# its hover colour all the same. A leave (16 bytes), an enter (24) and a
# frame after each (8) are waited for. KWin 6 sends nothing to a client
# that does not read: there the jump out and back in one go stands in, as
# in the sway test, ten times.
select_swatch 100 10
wait_for copy_not_hovered || fail "Copy kept its hover colour with the pointer on the palette"
kill -STOP "$swatchling_pid"
xdotool mousemove 1023 767
point_at_copy
queued=true
wait_up_to 3 unread_bytes_at_least "$swatchling_pid" 56 || queued=false
kill -CONT "$swatchling_pid"
wait_for copy_hovered || fail "Copy did not take its hover colour when the leave and the enter came at once"
if $queued; then
    echo "ok: a leave and an enter in one batch: Copy takes its hover colour"
else
    jumps_onto_copy 10
    echo "ok: KWin holds its events for a stopped client; ten jumps out and back onto Copy take its hover colour"
fi

# A compositor that answers the program's next drawing late (stopped for
# half a second just as the program draws the next swatch's frame): the
# window stays as it was drawn, its swatch framed, and is not drawn anew.
select_swatch 70 40
kill -STOP "$swatchling_pid"
point_at_swatch 100 10
if $queued && wait_for unread_bytes_at_least "$swatchling_pid" 28; then
    kill -STOP "$kwin_pid"
    late_from=$(wc -l <"$work_dir/swatchling.log")
    kill -CONT "$swatchling_pid"
    sleep 0.5 # the compositor's lateness
    kill -CONT "$kwin_pid"
    wait_for frame_done_since "$work_dir/swatchling.log" "$late_from" ||
        fail "KWin answered no frame after it went on"
    wait_for swatch_framed 100 10 || fail "the swatch lost its frame while KWin answered late"
    echo "ok: a compositor that answers late: the swatch stays framed"
else
    kill -CONT "$swatchling_pid"
    wait_for swatch_framed 100 10 || fail "no frame appeared on the swatch at (100, 10)"
    echo "ok: KWin holds its events for a stopped client: a late answer to the drawing is not made here"
fi

# Full screen asked from KWin's side, with another swatch selected and the
# pointer far from anywhere the window could be put: the program takes its
# window back to the normal state (where it is, where the toolkit drew it at
# the full screen's size; shown anew, where the toolkit held it to its own),
# and the palette comes back as it was, the selected swatch still framed and
# still what Copy copies.
select_swatch 100 10
xdotool mousemove 1023 767
[ "$(toplevels_made "$work_dir/swatchling.log")" -eq 1 ] || fail "the window was shown anew before the request"
mark=$(wc -l <"$work_dir/swatchling.log")
kwin_script "c.fullScreen = true;"
wait_for configured_at_a_size_since "$work_dir/swatchling.log" "$mark" ||
    fail "KWin never configured the window full screen"
kwin_caught_up || fail "the full-screen request was not undone: $(kwin_state)"
wait_for back_at_its_size "$work_dir/swatchling.log" || fail "the window is not back at its size: $(kwin_state)"
kwin_has_it_home() { read_kwin_window && [ "$kwin_window" = "$kwin_home" ]; }
wait_for kwin_has_it_home || fail "after the request KWin has '$kwin_window', before '$kwin_home'"
kill -0 "$swatchling_pid" || fail "Swatchling died of the request: $(tail -n 3 "$work_dir/swatchling.log")"
wait_for find_palette && [ "$window_x,$window_y" = "$home" ] ||
    fail "the window moved from $home to $window_x,$window_y"
swatch_framed 100 10 || fail "the selected swatch lost its frame when the window left full screen"
echo "ok: a full-screen request leaves the window as it was, its swatch framed"
point_at_copy
xdotool click 1
expect_wayland_clipboard "$socket" "rgb<1,0,1>" "after the request, Copy copies the framed swatch"

read_kwin_state
kwin_frame=$(cut -d' ' -f4-5 <<<"$kwin_state")
sequence_steps=kwin run_fixed_size_sequences "$swatchling_pid" "$home" 132x172 KWin

if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/kwin-wayland.png"
fi

# A close as KWin's close button asks it.
kwin_script "c.closeWindow();"
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a close"
wait "$swatchling_pid" || fail "Swatchling ended with status $?"
echo "ok: closed through KWin, status 0"
echo "kwin wayland: all checks passed"
