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
# virtual monitor of the Xvfb's test size, with its X server started when
# an X client connects. mutter_session says which.
start_mutter() {
    local socket=$1 log=$2
    shift 2
    if mutter_offers --nested; then
        mutter_session=nested
        env "${mutter_env[@]}" MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 setsid mutter --nested --wayland \
            "$@" --wayland-display="$socket" >"$work_dir/$log" 2>&1 &
    else
        mutter_session=headless
        env "${mutter_env[@]}" setsid mutter --wayland --headless --virtual-monitor 1024x768 \
            "$@" --wayland-display="$socket" >"$work_dir/$log" 2>&1 &
    fi
    started_pids+=($!)
    wait_for wayland_answers "$socket" || fail "mutter did not start: $(tail -n 5 "$work_dir/$log")"
}
