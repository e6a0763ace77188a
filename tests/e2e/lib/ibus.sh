# An ibus input method of the test's own.

# Starts a D-Bus session bus and an ibus daemon of this run's own, as an
# ibus desktop runs them, with a private home for ibus's address file; fails
# where ibus is not installed or does not come up.
start_ibus() {
    command -v ibus-daemon >/dev/null || return 1
    export HOME="$work_dir/home" GSETTINGS_BACKEND=memory
    mkdir -p "$HOME"
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work_dir/bus" \
        >"$work_dir/dbus.log" 2>&1 &
    started_pids+=($!)
    wait_for test -s "$work_dir/bus" || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work_dir/bus")
    setsid ibus-daemon --xim --single --panel=disable --emoji-extension=disable \
        >"$work_dir/ibus.log" 2>&1 &
    started_pids+=($!)
    wait_for ibus_ready
}

ibus_ready() {
    local address
    address=$(ibus address 2>/dev/null) && [ -n "$address" ] && [ "$address" != "(null)" ]
}
