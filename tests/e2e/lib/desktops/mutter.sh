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

# A GNOME session runs its shell as a systemd user unit, and mutter starts
# its X server when the first X client connects only there: where its own
# process is in a user unit's control group (sd_pid_get_user_unit), else
# with itself. in_user_unit sets unit_launcher to what starts a command in
# the user unit $1 (a service or scope name) of a slice $2 of the user
# manager, as that manager would:
#   - nothing where this shell is in a user unit already (a terminal of a
#     desktop session);
#   - as root where no systemd is the machine's init (a CI machine, a Debian
#     root), a control group made by hand in the machine's cgroup2
#     hierarchy, under a slice of this test's own, removed at the end;
# Fails where neither can (a user's test outside a desktop session, root on
# a machine that systemd runs), and mutter then starts its X server with
# itself.
unit_cgroups=()
in_user_unit() {
    local unit=$1 slice=$2 hierarchy dir
    unit_launcher=()
    grep -qE '^0::(/[^/]+\.slice)*/user@[0-9]+\.service/.' /proc/self/cgroup && return 0
    hierarchy=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/self/mounts)
    [ "$(id -u)" -eq 0 ] && [ ! -d /run/systemd/system ] && [ -n "$hierarchy" ] && [ -w "$hierarchy" ] ||
        return 1
    dir=$hierarchy/swatchling-e2e-$$.slice/user@0.service/$slice/$unit
    mkdir -p "$dir" || return 1
    [ ${#unit_cgroups[@]} -gt 0 ] || cleanup_last+=(remove_unit_cgroups)
    unit_cgroups+=("$dir")
    unit_launcher=(sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$dir")
}
# The control groups made by in_user_unit, once the processes in them have
# ended: each unit's, then the slices above it up to the test's own.
remove_unit_cgroups() {
    local dir top
    for dir in ${unit_cgroups[@]+"${unit_cgroups[@]}"}; do
        top=${dir%%/user@0.service/*}
        wait_up_to 10 sh -c 'rmdir "$0" 2>/dev/null' "$dir" ||
            { echo "FAIL: processes left in $dir: $(cat "$dir/cgroup.procs")" >&2; return 1; }
        dir=${dir%/*}
        while [ "${#dir}" -ge "${#top}" ]; do
            rmdir "$dir" 2>/dev/null || true
            dir=${dir%/*}
        done
    done
    unit_cgroups=()
}

# Starts mutter as a Wayland compositor on socket $1, with its output in
# $work_dir/$2 and the options that follow (--no-x11, an environment given
# as mutter_env): nested in the Xvfb, whose pointer it follows, where the
# installed mutter runs nested; else as GNOME runs it now, headless on a
# virtual monitor of the Xvfb's test size (or mutter_monitor), its screen and pointer reached
# by its screen cast and remote desktop, and started by mutter_launcher
# where one is given (in_user_unit). mutter_session says which; a test that sets it to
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
        env "${mutter_env[@]}" setsid ${mutter_launcher[@]+"${mutter_launcher[@]}"} mutter --wayland --headless --virtual-monitor "${mutter_monitor:-1024x768}" \
            "$@" --wayland-display="$socket" ${mutter_command[@]+-- "${mutter_command[@]}"} \
            >"$work_dir/$log" 2>&1 &
    fi
    mutter_pid=$! mutter_index=${#started_pids[@]}
    started_pids+=($!)
    cleanup_first+=(end_mutter_alone)
    wait_for wayland_answers "$socket" || fail "mutter did not start: $(tail -n 5 "$work_dir/$log")"
}

# At the test's end, what was started after mutter (its clients, the screen
# and pointer helper) ends first, then mutter is signalled alone and ends as
# at a session's end: it lets go of the X windows, then ends its X server.
# Signalled with its process group, that server can end first, and mutter 50
# then waits for ever on it as it lets go of the windows (a round trip for
# the time with no server to answer); mutter 43, headless, signalled while a
# remote desktop session is still open, spun for 20 s without ending. Should
# mutter not end, the test's end still ends its group, and fails if that
# does not end it either.
end_mutter_alone() {
    end_started "$((mutter_index + 1))" || return 1
    [ "$(ps -o ppid= -p "$mutter_pid" 2>/dev/null | tr -d ' ')" = "$$" ] || return 0
    kill "$mutter_pid" 2>/dev/null || return 0
    wait_up_to 20 process_ended "$mutter_pid" || true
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
# monitor is set to it first, as GNOME's display settings set it. Each image
# is taken by the test's screen_cast_shot (SCREEN_CAST_SHOT) into
# mutter_screen_image.
start_mutter_screen() {
    mkfifo "$work_dir/screen-in" "$work_dir/screen-out"
    mutter_screen_image=$work_dir/screen.ppm
    # Debian's Python, where python3-gi lives.
    /usr/bin/python3 "$harness_lib/../mutter_screen.py" "${SCREEN_CAST_SHOT:?}" "$@" <"$work_dir/screen-in" \
        >"$work_dir/screen-out" 2>"$work_dir/screen.err" &
    started_pids+=($!)
    exec {mutter_screen_in}>"$work_dir/screen-in" {mutter_screen_out}<"$work_dir/screen-out"
    read_line_within 20 "$mutter_screen_out" && [ "$line" = ready ] ||
        fail "mutter's screen cast did not start: ${line:-} $(cat "$work_dir/screen.err")"
    pointer_x=0 pointer_y=0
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
        mutter_screen shot "$mutter_screen_image"
        convert "$mutter_screen_image" "$@"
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
