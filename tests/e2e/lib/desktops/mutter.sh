# Mutter, as the tests start it.
harness_use wayland

# The environment mutter runs with where it starts an X server of its own.
# It looks for the first display number it can lock from :0 on and gives up
# after 50 it cannot bind; Xvfb with -displayfd takes numbers from :0 on too,
# and locks none, so with many tests at once mutter meets nothing but the
# tests' servers. Where a display manager starts it, it starts at :1024.
mutter_x_env=(RUNNING_UNDER_GDM=true)

# Whether the installed mutter has the command line option $1, as its own
# help lists them: mutter 49 and later have neither --x11 (a window manager
# of an X server) nor --nested (a compositor in a window of one).
mutter_offers() {
    mutter --help 2>&1 | grep -qE -e "^ +$1( |=|$)"
}

# Starts mutter as a Wayland compositor on socket $1, with its output in
# $work_dir/$2 and the options that follow (--no-x11, an environment given
# as mutter_env): nested in the Xvfb, whose pointer it follows, where the
# installed mutter runs nested; else as GNOME runs it now, headless on a
# virtual monitor of the Xvfb's test size (or mutter_monitor), with its X server started when
# an X client connects, its screen and pointer reached by its screen cast
# and remote desktop. mutter_session says which; a test that sets it to
# headless first has mutter headless whatever it offers, with the session
# command mutter_command (a GNOME session's own is gnome-shell's) run by
# mutter in the environment it gives its clients.
start_mutter() {
    local socket=$1 log=$2
    shift 2
    if [ "${mutter_session:-}" != headless ] && mutter_offers --nested; then
        mutter_session=nested
        env "${mutter_env[@]}" MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 setsid mutter --nested --wayland \
            "$@" --wayland-display="$socket" >"$work_dir/$log" 2>&1 &
    else
        mutter_session=headless
        start_pipewire
        env "${mutter_env[@]}" setsid mutter --wayland --headless --virtual-monitor "${mutter_monitor:-1024x768}" \
            "$@" --wayland-display="$socket" ${mutter_command[@]+-- "${mutter_command[@]}"} \
            >"$work_dir/$log" 2>&1 &
    fi
    started_pids+=($!)
    wait_for wayland_answers "$socket" || fail "mutter did not start: $(tail -n 5 "$work_dir/$log")"
}

# Headless, mutter casts its screen through PipeWire, as a GNOME session's
# screen recorder and remote desktop use it: the session's PipeWire and its
# session manager, on the session bus (start_session_bus first).
start_pipewire() {
    setsid pipewire >"$work_dir/pipewire.log" 2>&1 &
    started_pids+=($!)
    wait_for test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start: $(cat "$work_dir/pipewire.log")"
    setsid wireplumber >"$work_dir/wireplumber.log" 2>&1 &
    started_pids+=($!)
}

# The screen and the pointer of a headless mutter (mutter_screen.py), for a
# test whose window is on mutter's screen: from then on the tests' screen
# images and pointer moves, made on an Xvfb by import and xdotool, are made
# on mutter's screen by the same commands, below. With a scale ($1), the
# monitor is set to it first, as GNOME's display settings set it.
start_mutter_screen() {
    mkfifo "$work_dir/screen-in" "$work_dir/screen-out"
    # Debian's Python, where python3-gi lives.
    /usr/bin/python3 "$harness_lib/../mutter_screen.py" "$@" <"$work_dir/screen-in" >"$work_dir/screen-out" \
        2>"$work_dir/screen.err" &
    started_pids+=($!)
    exec {mutter_screen_in}>"$work_dir/screen-in" {mutter_screen_out}<"$work_dir/screen-out"
    read_line_within 20 "$mutter_screen_out" && [ "$line" = ready ] ||
        fail "mutter's screen cast did not start: ${line:-} $(cat "$work_dir/screen.err")"
    pointer_x=0 pointer_y=0
}
# Headless, mutter's X server does not follow the remote desktop's pointer
# in what it tells of the pointer (XQueryPointer stays where the pointer
# first was, on the window, while the window hears the moves): a check that
# waits for the X server to have the pointer off the window cannot be made.
skip_pointer_checks_through_xwayland() {
    [ "$mutter_session" = nested ] ||
        skip_test "$1: headless mutter's X server does not tell where its pointer is"
}
mutter_screen() {
    local line
    echo "$*" >&"$mutter_screen_in"
    read_line_within 15 "$mutter_screen_out" && [ "$line" = ok ] ||
        fail "mutter's screen did not take '$*': ${line:-no answer} $(cat "$work_dir/screen.err")"
}
import() {
    if [ -n "${mutter_screen_in:-}" ] && [ "$1 $2" = "-window root" ]; then
        shift 2
        mutter_screen shot "$work_dir/screen.png"
        convert "$work_dir/screen.png" "$@"
    else
        command import "$@"
    fi
}
xdotool() {
    [ -n "${mutter_screen_in:-}" ] || { command xdotool "$@"; return; }
    while [ $# -gt 0 ]; do
        case $1 in
        mousemove)
            pointer_x=$2 pointer_y=$3
            shift 3
            ;;
        mousemove_relative)
            pointer_x=$((pointer_x + $2)) pointer_y=$((pointer_y + $3))
            shift 3
            ;;
        click)
            mutter_screen button "$2" 1
            mutter_screen button "$2" 0
            shift 2
            continue
            ;;
        getmouselocation)
            echo "x:$pointer_x y:$pointer_y"
            shift
            continue
            ;;
        *) fail "xdotool $1 is not made on a headless mutter" ;;
        esac
        mutter_screen move "$pointer_x" "$pointer_y"
    done
}
