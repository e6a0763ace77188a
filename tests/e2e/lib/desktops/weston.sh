# Weston with no X server, windowed in the Xvfb (start_xvfb first) through its
# X11 backend, so that the screen shows what it draws: the program runs on
# Wayland under Qt's own title bar. Requests come from weston's side through
# its desktop shell's key bindings, as the person makes them, for the
# program whose Wayland log is $work_dir/swatchling.log.
harness_use x11 wayland

# Starts weston on the Xvfb on socket $socket, and waits until it answers.
start_weston_in_xvfb() {
    socket=swatchling-weston-$$
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket="$socket" \
        --idle-time=0 >"$work_dir/weston.log" 2>&1 &
    started_pids+=($!)
    wait_for wayland_answers "$socket" || fail "weston did not start: $(tail -n 5 "$work_dir/weston.log")"
}

# The same with weston's X server (Xwayland) too: sets xwayland_display to
# its display. Weston 14 crashes where the X servers' socket folder is
# missing, as in a fresh /tmp before any X server ran; X servers make it so
# themselves.
start_weston_xwayland_in_xvfb() {
    socket=swatchling-weston-x-$$
    mkdir -p -m 1777 /tmp/.X11-unix
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket="$socket" \
        --idle-time=0 --xwayland --debug --logger-scopes=log --log="$work_dir/weston.log" \
        >"$work_dir/weston.out" 2>&1 &
    started_pids+=($!)
    weston_x_display() { grep -so 'listening on display :[0-9]*' "$work_dir/weston.log" | grep -o ':[0-9]*$'; }
    wait_for weston_x_display >/dev/null ||
        fail "weston started no X server: $(tail -n 3 "$work_dir/weston.out")"
    xwayland_display=$(weston_x_display)
}

# The key bindings of weston's desktop shell for the active window, with its
# default modifier (super); weston's X11 backend takes the keys of its X
# window, which has them while the pointer is on it (the Xvfb has no window
# manager to give the focus). The pointer goes to weston's corner, off the
# program's window.
weston_request() {
    local keys
    case $2 in
        full) keys=super+shift+f ;;
        max) keys=super+shift+m ;;
        *) fail "no such request on weston: $2" ;;
    esac
    xdotool mousemove 1020 764 key "$keys"
}
weston_caught_up() {
    wait_for configures_answered "$work_dir/swatchling.log"
}
# At the geometry it opened with ($weston_geometry, Qt's title bar
# included), the palette at "x,y" $2 on the screen. Weston tells nobody
# where it has a window: the screen does.
weston_in_place() {
    weston_at_size && [ "$window_x,$window_y" = "$2" ]
}
# The same but for the palette's place, which it sets (window_x, window_y).
weston_at_size() {
    [ "$(newest_geometry "$work_dir/swatchling.log")" = "$weston_geometry" ] && find_palette
}
weston_state() {
    find_palette || window_x=none window_y=none
    echo "the palette at $window_x,$window_y, the newest toplevel's geometry" \
        "$(newest_geometry "$work_dir/swatchling.log") (as it opened: $weston_geometry)"
}
