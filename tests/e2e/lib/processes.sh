# The processes a test starts and ends: ending those in started_pids, with
# what one that would not end is doing; fail, which keeps what the test saw;
# a session bus of the test's own; what a program left behind; a process's
# own end waited for.

# Ends the processes started here from the $1-th on, newest first, and
# forgets them; a helper started in a session of its own goes with its whole
# process group. The kernel hands an ended process's number to a new one
# (within minutes, where numbers go up to 32768 and other tests start
# thousands of processes): a number still in use is ours only while its
# process is this shell's child, and an ended one's group only while some
# process of it lives on, which keeps the number from being handed out.
# A daemon that leaves this shell (a session bus started with --fork) is
# named with the time it started, "PID:START", and is ours while a process
# of that number started then.
end_started() {
    local from=${1:-0} i pid parent children=" "
    for ((i = ${#started_pids[@]} - 1; i >= from; i--)); do
        pid=${started_pids[i]}
        if [[ "$pid" == *:* ]]; then
            [ "$(process_start_time "${pid%%:*}")" != "${pid#*:}" ] || kill "${pid%%:*}" 2>/dev/null || true
            continue
        fi
        parent=$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ' || true)
        if [ "$parent" = "$$" ]; then
            children+="$pid "
            kill -- "-$pid" 2>/dev/null || true
            kill "$pid" 2>/dev/null || true
            # One a test stopped takes the signal once it goes on.
            kill -CONT "$pid" 2>/dev/null || true
        elif [ -z "$parent" ]; then
            kill -- "-$pid" 2>/dev/null || true
        fi
    done
    # A child that does not end is named, with where it waits, and killed;
    # the test then fails rather than hang until ctest gives up on it.
    local stuck=()
    for ((i = from; i < ${#started_pids[@]}; i++)); do
        pid=${started_pids[i]%%:*}
        if [[ "$children" == *" $pid "* ]] && ! wait_up_to 30 process_ended "$pid"; then
            stuck+=("$pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)), waiting in $(cat "/proc/$pid/wchan" 2>/dev/null)")
            describe_stuck "$pid" >&2
            kill -KILL -- "-$pid" 2>/dev/null || true
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    started_pids=("${started_pids[@]:0:from}")
    [ "${#stuck[@]}" -eq 0 ] || {
        printf 'FAIL: still running 30 s after SIGTERM: %s\n' "${stuck[@]}" >&2
        return 1
    }
}

# What process $1, which would not end, and its children are doing: where
# each of their threads waits and, where gdb may look, its stack.
describe_stuck() {
    local process thread
    for process in "$1" $(pgrep -P "$1" || true); do
        echo "process $process ($(tr '\0' ' ' <"/proc/$process/cmdline" 2>/dev/null)):"
        for thread in "/proc/$process/task/"*; do
            echo "  thread ${thread##*/} ($(cat "$thread/comm" 2>/dev/null)) waiting in $(cat "$thread/wchan" 2>/dev/null)"
        done
        if command -v gdb >/dev/null; then
            timeout 60 gdb -nx -batch -p "$process" -ex 'thread apply all bt 30' 2>&1 |
                grep -E '^(#|Thread |ptrace|Could not)' || true
        fi
    done
}

# Whether process $1 has ended: gone, or a zombie not yet reaped.
process_ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}

# When process $1 started, in clock ticks since the machine did; nothing if
# there is no such process.
process_start_time() {
    sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20
}

# A failed test keeps what it saw where SWATCHLING_TEST_KEEP names a folder:
# its work folder's logs and, where it has a display, the screen and where
# the pointer is.
fail() {
    echo "FAIL: $*" >&2
    : >"$work_dir/said-why"
    keep_what_was_seen
    exit 1
}
keep_what_was_seen() {
    [ -n "${SWATCHLING_TEST_KEEP:-}" ] || return 0
    local kept
    kept=$(mktemp -d "$SWATCHLING_TEST_KEEP/$(basename "$0" .sh)-XXXXXX")
    cp "$work_dir"/*.log "$work_dir"/*.err "$work_dir"/*-reads "$kept/" 2>/dev/null || true
    if [ -n "${DISPLAY:-}" ]; then
        timeout 10 import -window root "$kept/screen.png" 2>/dev/null || true
        timeout 5 xdotool getmouselocation >"$kept/pointer.txt" 2>&1 || true
    fi
    echo "kept in $kept" >&2
}

# A session bus of this test's own, for the desktop programs it starts.
start_session_bus() {
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work_dir/bus" ||
        fail "no session bus"
    local pid
    pid=$(sed -n 2p "$work_dir/bus")
    started_pids+=("$pid:$(process_start_time "$pid")")
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work_dir/bus")
}

# Whether the Unix sockets of process $1 together hold at least $2 bytes it
# has not read yet: what a server sent to a stopped client has arrived.
unread_bytes_at_least() {
    ss -xpH 2>/dev/null | awk -v owner="pid=$1," -v least="$2" '
        index($0, owner) { unread += $3 }
        END { exit !(unread >= least) }'
}

# What a program started with the mark "NAME=VALUE" $1 in its environment
# left behind: the processes that carry it, one id a line, but zombies and
# process $2 (the program itself while it runs). Every process the program
# starts inherits the mark. One grep reads every process's environment: a
# command of its own for each process on the machine took seconds where
# thousands run.
left_behind() {
    local environ pid state
    grep -l -s -z -x -F -e "$1" /proc/[0-9]*/environ 2>/dev/null | while read -r environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != "${2:-}" ] || continue
        state=$(sed 's/.*) //; s/ .*//' "/proc/$pid/stat" 2>/dev/null) || continue
        [ "$state" != Z ] && echo "$pid"
    done
    return 0
}
end_left_behind() {
    local pid
    for pid in $(left_behind "$1"); do kill "$pid" 2>/dev/null || true; done
}

# Waits for a process started here to end by itself, up to $2 seconds.
wait_for_exit() {
    wait_up_to "$2" process_gone "$1"
}
process_gone() {
    ! kill -0 "$1" 2>/dev/null
}
