# Sway in the Xvfb (start_xvfb first), and the program as its client.
harness_use x11 wayland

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

# The steps of the fixed-size sequences (run_fixed_size_sequences), from
# sway's side, to the window by its process, for the program whose Wayland
# log is $work_dir/swatchling.log. Sway has no maximised state: its nearest,
# a tile of the whole workspace (floating disable), stands for it. The
# window's own size is what sway reports as its geometry; sway keeps a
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
# Each sequence starts with the window where it opened: a resize set grows
# the frame about its centre, and the window, back at its size, keeps the
# larger frame's top left (1.10), so that the moves of one sequence after
# another would add up and take it off the screen. Placed from sway's tree,
# which tells the move at once, where the screen may still show the last
# one: the frame's outer top left (its title bar's) where it opened, less
# half of what the frame has grown by since, as sway 1.7 keeps the frame
# larger with the window in its middle.
sway_from_home() {
    wait_for sway_brought_home "$1" "$2" ||
        fail "sway did not put the window back where it opened: $(sway_state "$1")"
}
# Moves the frame to where it puts the palette back where it opened ($2),
# as sway's tree tells the frame now (it may still be taking a resize in),
# and is true once the palette is there on the screen.
sway_brought_home() {
    local frame
    frame=$(swaymsg -t get_tree -r | jq -r --argjson pid "$1" '.. | objects
        | select(.pid? == $pid and .type == "floating_con")
        | "\(.rect.x) \(.rect.y - .deco_rect.height) \(.rect.width) \(.rect.height)"')
    [[ "$frame" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] || return 1
    read -r -a frame <<<"$frame"
    # The first time, the window is where it opened.
    [ -n "${sway_home_frame:-}" ] || sway_home_frame="${frame[*]}"
    local -a home
    read -r -a home <<<"$sway_home_frame"
    local x=$((home[0] - (frame[2] - home[2]) / 2)) y=$((home[1] - (frame[3] - home[3]) / 2))
    if [ "${frame[0]} ${frame[1]}" != "$x $y" ]; then
        swaymsg -q "[pid=$1] move absolute position $x $y"
        return 1
    fi
    sway_palette_at "$2"
}
sway_palette_at() {
    find_palette && [ "$window_x,$window_y" = "$1" ]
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
