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

# Starts weston with its X server (Xwayland) on socket $1, its log in
# $work_dir/$2.log, with the backend options that follow, and waits for the
# X server: sets xwayland_display to its display. Weston 14 crashes where
# the X servers' socket folder is missing, as in a fresh /tmp before any X
# server ran; X servers make it so themselves.
start_weston_xwayland() {
    local socket=$1
    weston_x_log=$work_dir/$2
    shift 2
    mkdir -p -m 1777 /tmp/.X11-unix
    weston "$@" --use-pixman --width=1024 --height=768 --socket="$socket" --idle-time=0 \
        --xwayland --debug --logger-scopes=log --log="$weston_x_log.log" >"$weston_x_log.out" 2>&1 &
    started_pids+=($!)
    wait_for weston_x_display >/dev/null ||
        fail "weston started no X server: $(tail -n 3 "$weston_x_log.out")"
    xwayland_display=$(weston_x_display)
}
weston_x_display() { grep -so 'listening on display :[0-9]*' "$weston_x_log.log" | grep -o ':[0-9]*$'; }
# The same on the Xvfb, as start_weston_in_xvfb starts it.
start_weston_xwayland_in_xvfb() {
    socket=swatchling-weston-x-$$
    start_weston_xwayland "$socket" weston --backend=x11-backend.so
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
# included), the palette found on the screen (window_x, window_y): weston
# tells nobody where it has a window, the screen does.
weston_at_size() {
    [ "$(newest_geometry "$work_dir/swatchling.log")" = "$weston_geometry" ] && find_palette
}
weston_state() {
    find_palette || window_x=none window_y=none
    echo "the palette at $window_x,$window_y, the newest toplevel's geometry" \
        "$(newest_geometry "$work_dir/swatchling.log") (as it opened: $weston_geometry)"
}
