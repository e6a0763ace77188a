# KWin on Wayland in the Xvfb, and scripts that act on the program's window
# as KWin's own window menu does.
harness_use x11 wayland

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

# The steps of the fixed-size sequences (run_fixed_size_sequences), from
# KWin's side through its scripting, as its window menu, its keyboard
# shortcuts or another script make them, for the program whose Wayland log
# is $work_dir/swatchling.log; kwin_frame is the frame's "x,y WxH" as it
# opened.
kwin_request() {
    local size tag="swatchling-$((script_count + 1)): "
    case $2 in
        full) set -- "$1" "c.fullScreen = true;" ;;
        unfull) set -- "$1" "c.fullScreen = false;" ;;
        max) set -- "$1" "c.setMaximize(true, true);" ;;
        unmax) set -- "$1" "c.setMaximize(false, false);" ;;
        resize:*)
            size=${2#resize:}
            set -- "$1" "c.frameGeometry = {x: c.frameGeometry.x, y: c.frameGeometry.y,
                width: ${size%x*}, height: ${size#*x}};"
            ;;
        minimise) set -- "$1" "c.minimized = true;" ;;
        restore) set -- "$1" "c.minimized = false;" ;;
        *) fail "no such request on KWin: $2" ;;
    esac
    # KWin reads a script's file in the background: the request has been
    # made once the script says so.
    kwin_script "$2 var done = true;" "print('$tag' + (typeof done === 'undefined' ? 'no window' : 'done'));"
    wait_for grep -q "$tag" "$work_dir/kwin.log" || fail "KWin ran no script for $2"
    kwin_unload_script
    grep -q "${tag}done" "$work_dir/kwin.log" || fail "KWin found no window for $2"
}
# Sets kwin_state to "full-screen minimised maximised x,y WxH client-WxH" of
# the window as KWin has it, or to "none"; KWin 5 tells no maximised state
# ("-"), its frame's size then shows one.
read_kwin_state() {
    local tag="swatchling-$((script_count + 1)): "
    kwin_script "var inside = c.clientGeometry || c.bufferGeometry;
        var state = c.fullScreen + ' ' + c.minimized + ' ' +
        (typeof c.maximizeMode === 'undefined' ? '-' : c.maximizeMode) + ' ' +
        c.frameGeometry.x + ',' + c.frameGeometry.y + ' ' + c.frameGeometry.width + 'x' +
        c.frameGeometry.height + ' ' + inside.width + 'x' + inside.height;" \
        "print('$tag' + (typeof state === 'undefined' ? 'none' : state));"
    wait_for grep -q "$tag" "$work_dir/kwin.log" || fail "KWin did not describe the window"
    kwin_unload_script
    kwin_state=$(grep -o "$tag.*" "$work_dir/kwin.log" | head -n1)
    kwin_state=${kwin_state#"$tag"}
}
# The window is there, out of full screen, and has answered what KWin asked
# last: a later request finds the window the program shows.
kwin_caught_up() {
    wait_for kwin_out_of_full_screen && wait_for configures_answered "$work_dir/swatchling.log"
}
kwin_out_of_full_screen() {
    read_kwin_state
    [[ "$kwin_state" == "false "* ]]
}
# In the normal state, its frame where and as large as it opened ($kwin_frame),
# its own size $3, the palette at "x,y" $2. (What the program committed is
# told on a failure: Qt 6.8, unlike 6.4, answers a configure of another size
# with that size as its window geometry while its buffer and the window
# KWin shows keep the fixed size.)
kwin_in_place() {
    kwin_at_size "$1" "$3" && [ "$window_x,$window_y" = "$2" ]
}
# The same but for the palette's place, which it sets (window_x, window_y).
kwin_at_size() {
    read_kwin_state
    [[ "$kwin_state" =~ ^"false false "[0-]" $kwin_frame $2"$ ]] && find_palette
}
kwin_state() {
    read_kwin_state
    find_palette || window_x=none window_y=none
    echo "KWin has $kwin_state (full screen, minimised, maximised, frame, size), opened at" \
        "$kwin_frame; the palette at $window_x,$window_y, committed:" \
        "$(committed_geometries "$work_dir/swatchling.log" | tr '\n' ' ')"
}
