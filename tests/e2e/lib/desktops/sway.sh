# Sway in the Xvfb (start_xvfb first), and the program as its client.
harness_use x11

# As root, sway's clients run as nobody, who may not reach a program built
# in a private folder (a clone in a folder of mktemp's): a copy of it then.
sway_client_program() {
    local program=$1
    if [ "$(id -u)" -eq 0 ] &&
        ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$program"; then
        chmod 711 "$work_dir"
        mkdir -p -m 755 "$work_dir/bin"
        cp "$program" "$work_dir/bin/"
        program="$work_dir/bin/$(basename "$program")"
    fi
    echo "$program"
}

# Starts sway on the Xvfb, and sets what its clients need: runtime, socket,
# as_user (sway refuses to run as root: as root, it and its clients run as
# nobody, with a runtime folder of that user's own) and SWAYSOCK for swaymsg.
start_sway() {
    runtime="$work_dir/sway"
    mkdir -m 700 "$runtime"
    printf 'output * resolution 1024x768 position 0 0\nxwayland disable\n' >"$runtime/config"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$work_dir"
        chown -R 65534:65534 "$runtime"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    fi
    socket=wayland-1
    setsid "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
        WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
        sway -c "$runtime/config" >"$work_dir/sway.log" 2>&1 &
    started_pids+=($!)
    wait_for test -S "$runtime/$socket" || fail "sway did not start: $(tail -n 5 "$work_dir/sway.log")"
    wait_for compgen -G "$runtime/sway-ipc.*" >/dev/null || fail "sway has no command socket"
    export SWAYSOCK
    SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*" | head -n1)
}

# Starts the program under sway as nobody, with no session bus (nobody has
# none here, and the program would start one that outlives it), and waits
# for its palette: swatchling_pid, window_x, window_y.
start_swatchling_on_sway() {
    xdotool mousemove 0 0
    "${as_user[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus" WAYLAND_DISPLAY="$socket" \
        XDG_SESSION_TYPE=wayland "$SWATCHLING" "$@" >"$work_dir/swatchling.log" 2>&1 &
    swatchling_pid=$!
    started_pids+=($swatchling_pid)
    wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
}
