# KWin on Wayland in the Xvfb, and scripts that act on the program's window
# as KWin's own window menu does.

# Starts kwin_wayland windowed in the Xvfb, with no X server of its own, on
# socket $socket in $XDG_RUNTIME_DIR, and waits for its scripting on the
# session bus (start_session_bus first). The packaged binary carries a file
# capability, which keeps it from running as root in a container; a plain
# copy has none, and finds its platform plugin only under its own name.
start_kwin_wayland() {
    mkdir -p "$work_dir/bin"
    cp "$(command -v kwin_wayland)" "$work_dir/bin/kwin_wayland"
    socket=swatchling-kwin-$$
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KWIN_COMPOSE=Q setsid "$work_dir/bin/kwin_wayland" \
        --x11-display "$DISPLAY" --width 1024 --height 768 --socket "$socket" \
        --no-lockscreen --no-kactivities >"$work_dir/kwin.log" 2>&1 &
    kwin_pid=$!
    started_pids+=($kwin_pid)
    wait_for test -S "$XDG_RUNTIME_DIR/$socket" && wait_for kwin_scripting ||
        fail "kwin_wayland did not start: $(tail -n 5 "$work_dir/kwin.log")"
}
kwin_scripting() {
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.freedesktop.DBus.Introspectable.Introspect >/dev/null 2>&1
}

# Runs a KWin script on the Swatchling window, as KWin's own window menu
# acts on it, and then $2 once; what it prints lands in KWin's log.
script_count=0
kwin_script() {
    script_count=$((script_count + 1))
    local file="$work_dir/script-$script_count.js"
    # KWin 6 names its list of windows windowList, KWin 5 clientList.
    printf '%s\n' "var clients = typeof workspace.windowList === 'function' ?" \
        "    workspace.windowList() : workspace.clientList();" \
        "for (var i = 0; i < clients.length; i++) {" \
        "    var c = clients[i];" \
        "    if (c.caption != 'Swatchling') continue;" \
        "    $1" "}" "${2:-}" >"$file"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:swatchling-$script_count" >/dev/null &&
        dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
            org.kde.kwin.Scripting.start >/dev/null || fail "KWin did not take script $script_count"
}
# Unloads the last script from KWin, once it has run: a long run would
# otherwise keep every one.
kwin_unload_script() {
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:swatchling-$script_count" >/dev/null ||
        fail "KWin did not unload script $script_count"
}
