# The harness of the tests that run the program from outside, on X11 and on
# Wayland: a work folder and runtime folder of the test's own, fail, and the
# cleanup of every process started here (started_pids); the waits (wait_for,
# wait_up_to) and the conditions they wait on; a private Xvfb on a free
# display, a compositor's socket answering, a started Swatchling, window
# managers caught up, pointer and clipboard helpers. Source it; the helpers
# that start the program expect $SWATCHLING to name the executable.

set -euo pipefail

started_pids=()
work_dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$work_dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus unless the test starts one (start_session_bus): never the
# bus of the desktop the tests were started from, and none the toolkit starts
# itself. Given X and no bus address, the toolkit's accessibility bridge has
# D-Bus fork dbus-launch out of the program, threads and all, and allocate in
# the child before it runs it. The sanitizer build's allocator, unlike the C
# library's, is not made safe across a fork: where another thread held its
# lock then, the child waits for ever, and so does the program's start (a
# few times in five thousand starts under load).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work_dir/no-session-bus"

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

# A test that a failing command ends through set -e says which command, where
# and with what status, instead of ending without a word; the last command
# that failed outside a condition is that one.
set -E
last_failed=""
trap 'last_failed="$BASH_COMMAND (status $?, ${BASH_SOURCE[0]##*/} line $LINENO)"' ERR
say_why_it_ended() {
    local status=$?
    [ "$status" -eq 0 ] || [ -e "$work_dir/said-why" ] || {
        echo "FAIL: ended with status $status by ${last_failed:-no command that failed}" >&2
        keep_what_was_seen
    }
}

# Keeps the test's own status, unless a process it started would not end.
cleanup() {
    local ended=true
    end_started 0 || ended=false
    rm -rf "$work_dir"
    $ended || exit 1
}
trap 'say_why_it_ended; cleanup' EXIT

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

# Starts Xvfb on a display number it picks itself, and waits until it answers;
# its process is xvfb_pid.
# Each server tells its number into a file of its own, made empty before it
# starts: a file shared with an earlier server could still hold that one's
# number when it is read, before the new server's shell has emptied it.
start_xvfb() {
    local screen=${1:-1024x768x24} display_file
    shift || true
    display_file=$(mktemp "$work_dir/display.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$display_file" \
        >"$work_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    started_pids+=($xvfb_pid)
    wait_for grep -qx '[0-9][0-9]*' "$display_file" || fail "Xvfb did not start: $(cat "$work_dir/xvfb.log")"
    export DISPLAY=":$(head -n1 "$display_file")"
    wait_for xdpyinfo_answers || fail "Xvfb on $DISPLAY does not answer"
}
xdpyinfo_answers() {
    xdpyinfo >/dev/null 2>&1
}

# Starts Swatchling and sets window_x, window_y to the top-left corner of its
# client area on the screen.
start_swatchling() {
    # The window opens centred; a pointer already there would select the
    # swatch under it before the test begins. A test that needs the pointer
    # on another monitor says where, away from the middle.
    xdotool mousemove ${pointer_at:-0 0}
    "$SWATCHLING" "$@" >"$work_dir/swatchling.log" 2>&1 &
    swatchling_pid=$!
    started_pids+=($swatchling_pid)
    # A program under an emulation layer may take longer to come up.
    wait_up_to "${SWATCHLING_START_SECONDS:-10}" swatchling_window_shown ||
        fail "no Swatchling window appeared: $(cat "$work_dir/swatchling.log")"
    read_client_geometry
}
# Its own window, by its process: mutter 48 titles the frame it puts around
# the window like the window. The program's X server is DISPLAY's, or the one
# x11_env reaches (as DISPLAY=:N XAUTHORITY=FILE).
x11_env=()
swatchling_window_shown() {
    swatchling_window=$(env "${x11_env[@]}" xdotool search --all --onlyvisible --pid "$swatchling_pid" --name '^Swatchling$' 2>/dev/null | head -n1 || true)
    [ -n "$swatchling_window" ]
}

# The client area's place and size on the screen, as the X server has it:
# window_x, window_y, window_width, window_height. (xdotool's own geometry
# adds the frame under some window managers.)
read_client_geometry() {
    local info
    info=$(xwininfo -id "$swatchling_window")
    window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    window_width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    window_height=$(sed -n 's/^ *Height: *//p' <<<"$info")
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

# Whether a Wayland compositor answers on socket $1 (a path, or a name in
# XDG_RUNTIME_DIR): a registry asked for and a sync answered on one
# connection. Its socket file is there before the compositor listens on it,
# and a compositor that listens may not yet read its clients.
wayland_answers() {
    local path=$1
    [[ "$path" == /* ]] || path=$XDG_RUNTIME_DIR/$path
    python3 -c '
import socket, struct, sys
connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.settimeout(2)
connection.connect(sys.argv[1])
# wl_display (object 1): get_registry (opcode 1) as object 2, sync (opcode 0)
# as object 3; the sync is answered with wl_callback.done (opcode 0) once
# every request before it has been.
connection.sendall(struct.pack("<IIIIII", 1, 12 << 16 | 1, 2, 1, 12 << 16 | 0, 3))
received = b""
while True:
    while len(received) >= 8:
        sender, size_opcode = struct.unpack_from("<II", received)
        size = size_opcode >> 16
        if size < 8 or len(received) < size:
            break
        if sender == 3 and size_opcode & 0xFFFF == 0:
            sys.exit(0)
        received = received[size:]
    chunk = connection.recv(4096)
    if not chunk:
        sys.exit(1)
    received += chunk
' "$path" 2>/dev/null
}

# The palette on the screen wherever a compositor placed it, found by the
# orange swatch at level 7 (surface x 16 to 31, y 16 to 31), which the tests
# never frame: sets window_x, window_y to where the client area starts, as
# the pointer helpers expect. The screen goes from import to convert as
# plain pixels: as a PNG, mutter's background took 2 s to compress on two
# cores, and a busy machine left a ten-second wait a single look or two.
find_palette() {
    local box x y
    box=$(import -window root ppm:- | convert ppm:- -fill black +opaque '#E07000' -trim info:- 2>/dev/null |
        sed -n 's/.* 16x16 [0-9x]*+\([0-9]*\)+\([0-9]*\) .*/\1 \2/p')
    [ -n "$box" ] || return 1
    read -r x y <<<"$box"
    window_x=$((x - 16 - 2)) window_y=$((y - 16 - 2))
}

# Every wait of the tests: up to $1 seconds for a command to succeed, looking
# again every 50 ms (the one sleep here: the pace of the looking, not a
# wait of its own). A slow machine may scale every wait at once with
# SWATCHLING_WAIT_SCALE (say 2); a wait that runs out fails with the reason
# its caller gives.
wait_up_to() {
    local seconds=$1 now deadline
    shift
    now=${EPOCHREALTIME//[!0-9]/}
    deadline=$(awk -v now="$now" -v s="$(scaled_seconds "$seconds")" \
        'BEGIN { printf "%.0f", now + s * 1000000 }')
    while :; do
        "$@" && return 0
        now=${EPOCHREALTIME//[!0-9]/}
        [ "$now" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# $1 seconds, as SWATCHLING_WAIT_SCALE stretches them.
scaled_seconds() {
    awk -v s="$1" -v k="${SWATCHLING_WAIT_SCALE:-1}" 'BEGIN { print s * k }'
}

# The next line a helper writes on file descriptor $2, in line, waiting up to
# $1 seconds for it, scaled as every wait is.
read_line_within() {
    read -r -t "$(scaled_seconds "$1")" line <&"$2"
}

# The usual wait: ten seconds.
wait_for() {
    wait_up_to 10 "$@"
}

# The environment mutter runs with where it starts an X server of its own.
# It looks for the first display number it can lock from :0 on and gives up
# after 50 it cannot bind; Xvfb with -displayfd takes numbers from :0 on too,
# and locks none, so with many tests at once mutter meets nothing but the
# tests' servers. Where a display manager starts it, it starts at :1024.
mutter_x_env=(RUNNING_UNDER_GDM=true)

# Whether the Unix sockets of process $1 together hold at least $2 bytes it
# has not read yet: what a server sent to a stopped client has arrived.
unread_bytes_at_least() {
    ss -xpH 2>/dev/null | awk -v owner="pid=$1," -v least="$2" '
        index($0, owner) { unread += $3 }
        END { exit !(unread >= least) }'
}

# Conditions to wait on that run command $2... anew each time: whether it
# prints $1, and whether it prints anything. (A "$(...)" in a wait_for line
# runs once, before the wait.)
prints() {
    [ "$("${@:2}")" = "$1" ]
}
prints_something() {
    [ -n "$("$@")" ]
}

# Whether X11 window $1 has the _NET_WM_STATE_$2 state, or lacks it.
window_has_state() {
    xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"
}
window_lacks_state() {
    ! window_has_state "$@"
}

# The window manager handles requests in order: once a later request for
# window $1 to be kept above (or, where a manager offers no such state, to
# stick to every desktop: i3) shows in its state, the manager has acted on
# every request before it. Neither state is one the program undoes.
manager_caught_up() {
    local supported state
    supported=$(xprop -root _NET_SUPPORTED)
    if grep -q _NET_WM_STATE_ABOVE <<<"$supported"; then
        state=above
    elif grep -q _NET_WM_STATE_STICKY <<<"$supported"; then
        state=sticky
    else
        fail "the window manager offers neither _NET_WM_STATE_ABOVE nor _NET_WM_STATE_STICKY to wait on"
    fi
    wmctrl -i -r "$1" -b "add,$state"
    wait_for window_has_state "$1" "${state^^}" || return 1
    wmctrl -i -r "$1" -b "remove,$state"
    wait_for window_lacks_state "$1" "${state^^}"
}

# A window manager is up once its check window names itself on the root
# window.
manager_up() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

# Whether the client area is within a pixel of "$1,$2" either way (a window
# manager may centre its own way); sets window_x, window_y as it reads them.
placed() {
    read_client_geometry
    [ $((window_x - $1)) -ge -1 ] && [ $((window_x - $1)) -le 1 ] &&
        [ $((window_y - $2)) -ge -1 ] && [ $((window_y - $2)) -le 1 ]
}

# Sequences of requests that another client or the person may make of a
# window, one a line: none of them may leave the window larger, elsewhere or
# in another state than the normal one. Each desktop takes the steps its own
# way (run_fixed_size_sequences).
fixed_size_sequences="
full
max
resize:400x300
full resize:400x300
max resize:400x300
resize:400x300 resize:500x200
full max unmax unfull
max full resize:300x400 unfull
minimise restore
full minimise restore resize:400x300
"

# One step of such a sequence for window $1.
request_of_window() {
    local window=$1 size
    case "$2" in
        full) wmctrl -i -r "$window" -b add,fullscreen ;;
        unfull) wmctrl -i -r "$window" -b remove,fullscreen ;;
        max) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        unmax) wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz ;;
        resize:*)
            size=${2#resize:}
            xdotool windowsize "$window" "${size%x*}" "${size#*x}"
            ;;
        minimise) xdotool windowminimize "$window" ;;
        restore) wmctrl -i -a "$window" ;;
        *) fail "no such request: $2" ;;
    esac
}

# Whether window $1 is shown in the normal state with its client area at
# "x,y" $2 and "WxH" $3.
shown_in_place() {
    local window=$1 info
    info=$(xwininfo -id "$window")
    [ "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info"),$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" = "$2" ] &&
        [ "$(sed -n 's/^ *Width: *//p' <<<"$info")x$(sed -n 's/^ *Height: *//p' <<<"$info")" = "$3" ] &&
        grep -q 'Map State: IsViewable' <<<"$info" &&
        ! xprop -id "$window" _NET_WM_STATE | grep -qE 'FULLSCREEN|MAXIMIZED|HIDDEN'
}

# The X11 steps: by EWMH requests and xdotool, the manager waited on by a
# keep-above request.
x11_request() { request_of_window "$@"; }
x11_caught_up() { manager_caught_up "$1"; }
x11_in_place() { shown_in_place "$@"; }
x11_state() {
    echo "$(xwininfo -id "$1" | grep -E 'Absolute|Width|Height|Map State' | tr -s ' \n' ' ')," \
        "$(xprop -id "$1" _NET_WM_STATE)"
}

# Whether the sequence $2... is left out where $1 names steps the desktop
# lacks: a word STEP leaves out every sequence with that step; STEP/UNDO one
# where the window is left in STEP's state with no UNDO after it, a state
# the window cannot leave by itself there.
sequence_left_out() {
    local word step undo taken i
    local -a steps=("${@:2}")
    for word in $1; do
        step=${word%%/*}
        if [[ "$word" != */* ]]; then
            [[ " ${steps[*]} " != *" $step "* ]] || return 0
            continue
        fi
        undo=${word#*/} taken=false
        for ((i = 0; i < ${#steps[@]}; i++)); do
            [ "${steps[i]}" != "$step" ] || taken=true
            [ "${steps[i]}" != "$undo" ] || taken=false
        done
        ! $taken || return 0
    done
    return 1
}

# Runs every sequence against window $1, which must end each at "x,y" $2 and
# "WxH" $3, under desktop $4 (for the messages), leaving out the sequences
# that sequence_left_out finds for $5. The desktop named by $sequence_steps
# (x11 unless set) takes the steps: ${sequence_steps}_request WINDOW STEP,
# ${sequence_steps}_caught_up WINDOW once the desktop and the window have
# acted on a step, ${sequence_steps}_in_place WINDOW HOME SIZE for the end,
# and ${sequence_steps}_state WINDOW for the messages.
run_fixed_size_sequences() {
    local window=$1 home=$2 size=$3 manager=$4 skip=${5:-} steps_of=${sequence_steps:-x11} step
    local -a steps
    while read -r -a steps; do
        [ ${#steps[@]} -gt 0 ] || continue
        if sequence_left_out "$skip" "${steps[@]}"; then
            echo "left out under $manager: '${steps[*]}'"
            continue
        fi
        for step in "${steps[@]}"; do
            "${steps_of}_request" "$window" "$step"
            "${steps_of}_caught_up" "$window" ||
                fail "after $step in '${steps[*]}', $manager did not catch up: $("${steps_of}_state" "$window")"
        done
        wait_for "${steps_of}_in_place" "$window" "$home" "$size" ||
            fail "after '${steps[*]}' under $manager: $("${steps_of}_state" "$window")"
        echo "ok: after '${steps[*]}', $size at $home in the normal state"
    done <<<"$fixed_size_sequences"
}

# A Wayland client's log (WAYLAND_DEBUG=1) names each object as
# interface@id up to libwayland 1.22 and interface#id from 1.23 on: the
# patterns read both. A check that a message is absent proves nothing on a
# log these patterns cannot read, so it first needs the client's first
# request, the registry, read in that log.
wayland_log_readable() {
    grep -q 'wl_display[@#]1\.get_registry(' "$1" ||
        fail "the Wayland debug log $1 holds no registry request in a form this test reads:" \
            "$(head -n 3 "$1")"
}

# Whether a Wayland client's log (WAYLAND_DEBUG=1) after line $2 holds a
# frame callback asked for and then done: the compositor has taken the
# drawing it came with, as it answers requests in order.
frame_done_since() {
    tail -n +"$(($2 + 1))" "$1" | awk '
        !id && match($0, /-> wl_surface[@#][0-9]+\.frame\(new id wl_callback[@#][0-9]+\)/) {
            id = substr($0, RSTART, RLENGTH); sub(/.*wl_callback[@#]/, "", id); sub(/\)$/, "", id)
            next
        }
        id && $0 ~ ("wl_callback[@#]" id "\\.done") { found = 1; exit }
        END { exit !found }'
}

# The window geometries a Wayland client's log (WAYLAND_DEBUG=1) shows it
# committed, one of each: a geometry takes effect with the next commit of
# its surface, and one the client replaced or never committed (Qt 6.8 sets
# the maximised size as it answers the configure, then shows the window
# anew) never reached the screen.
committed_geometries() {
    awk '
        function id(text) { sub(/^[^@#]*[@#]/, "", text); sub(/[^0-9].*/, "", text); return text }
        match($0, /get_xdg_surface\(new id xdg_surface[@#][0-9]+, wl_surface[@#][0-9]+\)/) {
            call = substr($0, RSTART, RLENGTH)
            surface = call; sub(/^[^,]*, /, "", surface)
            surface_of[id(call)] = id(surface)
            next
        }
        match($0, /-> xdg_surface[@#][0-9]+\.set_window_geometry\([0-9, ]*\)/) {
            call = substr($0, RSTART, RLENGTH)
            geometry = call; sub(/^[^.]*\./, "", geometry)
            pending[surface_of[id(call)]] = geometry
            next
        }
        match($0, /-> wl_surface[@#][0-9]+\.commit\(\)/) {
            surface = id(substr($0, RSTART, RLENGTH))
            if (surface in pending) { print pending[surface]; delete pending[surface] }
        }' "$1" | sort -u
}

# Whether a Wayland client's log (WAYLAND_DEBUG=1) shows the last configure
# it was sent acknowledged: the client has acted on what the compositor
# asked last.
configures_answered() {
    awk '
        match($0, /xdg_surface[@#][0-9]+\.configure\([0-9]+\)/) && $0 !~ /->/ {
            last = substr($0, RSTART, RLENGTH); sub(/.*configure\(/, "", last); sub(/\)/, "", last)
            acked = 0
        }
        match($0, /-> xdg_surface[@#][0-9]+\.ack_configure\([0-9]+\)/) {
            serial = substr($0, RSTART, RLENGTH); sub(/.*configure\(/, "", serial); sub(/\)/, "", serial)
            if (serial == last) acked = 1
        }
        END { exit !(last != "" && acked) }' "$1"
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

# Device pixels per window pixel, as QT_SCALE_FACTOR sets it; whole numbers.
scale=${scale:-1}

# Pointer to a palette surface position (inside the 2-pixel border).
point_at_swatch() {
    xdotool mousemove "$((window_x + scale * (2 + $1)))" "$((window_y + scale * (2 + $2)))"
}

# The colour of one screen pixel as "r,g,b"; of one pixel of window $1's own
# image, at $2,$3 inside it.
screen_pixel() {
    window_pixel root "$1" "$2"
}
window_pixel() {
    import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Whether the swatch at a palette surface position shows its white frame on
# the screen; with a window id first, in that window's own image, as the
# program drew it.
swatch_framed() {
    local window=root dx=$window_x dy=$window_y sx sy column row
    [ $# -eq 2 ] || { window=$1 dx=0 dy=0; shift; }
    sx=$1 sy=$2
    column=$(((sx == 0 ? 1 : sx) - 1))
    column=$((column / 16))
    row=$(((sy == 0 ? 1 : sy) - 1))
    row=$((row / 16))
    # The middle of the swatch's left edge line and of its top edge line: each
    # is shared with one neighbour's frame, the two together with no other.
    [ "$(window_pixel "$window" "$((dx + scale * (2 + 16 * column)))" \
        "$((dy + scale * (2 + 16 * row + 8)))")" = "255,255,255" ] &&
        [ "$(window_pixel "$window" "$((dx + scale * (2 + 16 * column + 8)))" \
            "$((dy + scale * (2 + 16 * row)))")" = "255,255,255" ]
}

# Points at a swatch and waits until its white frame is on the screen. The X
# server may hand several motions over at once and Qt then acts on the last
# one only, so a move straight on to the Copy button could overtake this one.
select_swatch() {
    point_at_swatch "$1" "$2"
    wait_for swatch_framed "$1" "$2" || fail "no frame appeared on the swatch at ($1, $2)"
}

point_at_copy() {
    xdotool mousemove "$((window_x + scale * 66))" "$((window_y + scale * 160))"
}

# Whether Copy shows the pointer on it: its hover colour, left of its caption.
copy_hovered() {
    [ "$(screen_pixel "$((window_x + scale * 8))" "$((window_y + scale * 152))")" = "0,136,255" ]
}
copy_not_hovered() {
    ! copy_hovered
}

# Moves the pointer to palette position $1 $2 by way of Copy, and waits until
# the program has taken the move, where a held selection shows no change: a
# move over the palette takes Copy's hover colour away.
move_over_palette() {
    point_at_copy
    wait_for copy_hovered || fail "Copy did not take its hover colour on the way to ($1, $2)"
    point_at_swatch "$1" "$2"
    wait_for copy_not_hovered || fail "the program did not take the pointer's move to ($1, $2)"
}

# Out of the window and straight back onto Copy in one move, $1 times, from
# a swatch each time: a Wayland compositor tells of the leave and the enter
# at once, and Copy must take its hover colour on arrival, with no move
# after it.
jumps_onto_copy() {
    local round
    for round in $(seq "$1"); do
        select_swatch 70 40
        xdotool mousemove 1023 767 mousemove "$((window_x + 66))" "$((window_y + 160))"
        wait_for copy_hovered || fail "round $round: Copy did not take its hover colour on arrival"
    done
}

# The pointer's crossings of a Wayland client's surfaces, as its log
# (WAYLAND_DEBUG=1) $1 holds the events it read: whether the last was an
# enter, and whether it holds a pointer event $2 (enter, leave, motion) after
# line $3.
wayland_pointer_in() {
    grep -E '^\[[0-9. ]*\] +(\{[^}]*\} +)?wl_pointer[@#][0-9]+\.(enter|leave)\(' "$1" | tail -n1 | grep -q '\.enter('
}
wayland_pointer_out() {
    ! wayland_pointer_in "$1"
}
wayland_pointer_event_since() {
    tail -n +"$(($3 + 1))" "$1" | grep -qE "^\[[0-9. ]*\] +(\{[^}]*\} +)?wl_pointer[@#][0-9]+\.$2\("
}

# Moves the pointer to $1 $2, off the program's window, and waits until the
# program has heard it go. A compositor that follows the pointer of the X
# server it runs in may take in several of its moves at once, and the next
# move onto the window would then be one within it rather than an arrival.
# The program's Wayland log tells where pointer_log names one; else its X
# server does, through x11_probe ($PROBE, with x11_env for the environment
# that reaches that server; on the X server of the pointer itself the
# crossing is made before xdotool returns).
pointer_away() {
    xdotool mousemove "$1" "$2"
    if [ -n "${pointer_log:-}" ]; then
        wait_for wayland_pointer_out "$pointer_log" ||
            fail "the program never heard the pointer leave: $(grep -E 'wl_pointer[@#][0-9]+\.(enter|leave)' "$pointer_log" | tail -n 2)"
    else
        wait_for env "${x11_env[@]}" "${PROBE:?pointer_away needs x11_probe as PROBE}" pointer-out \
            "$swatchling_window" ||
            fail "the X server still has the pointer on the window"
    fi
}

# The colours of a row of screen pixels, one "r,g,b" a line.
screen_row() {
    local x=$1 y=$2 width=$3
    import -window root -crop "${width}x1+$x+$y" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# The clipboard's text; where there is none, "<no clipboard: WHY>", with
# xclip's own word or the wait it gave up on (SWATCHLING_CLIPBOARD_LOOK_SECONDS,
# 5 unless a test says otherwise).
clipboard() {
    local status=0 seconds=${SWATCHLING_CLIPBOARD_LOOK_SECONDS:-5}
    timeout "$seconds" xclip -o -selection clipboard 2>"$work_dir/xclip.err" || status=$?
    case $status in
    0) ;;
    124) echo "<no clipboard: no answer in $seconds s>" ;;
    *) echo "<no clipboard: $(head -c 200 "$work_dir/xclip.err" | tr -s '\n' ' ' | sed 's/ $//')>" ;;
    esac
}

# Puts a text on the clipboard from a helper that keeps serving it until
# another program takes the clipboard over.
set_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
    started_pids+=($!)
    clipboard_comes "$1" 5 || fail "could not set the clipboard; it held, look by look:$clipboard_looks"
}

# Waits up to $2 seconds for the clipboard to hold $1; what each look found
# and how long it took is in clipboard_looks, the last text in clipboard_now.
clipboard_comes() {
    clipboard_looks=""
    wait_up_to "$2" clipboard_holds "$1"
}
clipboard_holds() {
    local start=${EPOCHREALTIME/./}
    clipboard_now=$(clipboard)
    [ "$clipboard_now" = "$1" ] && return 0
    clipboard_looks+=" '$clipboard_now' in $(((${EPOCHREALTIME/./} - start) / 1000)) ms;"
    return 1
}

# The copy happens on the release; the event takes a moment to arrive.
expect_clipboard() {
    local expected=$1 what=$2
    clipboard_comes "$expected" 3 ||
        fail "$what: clipboard holds '$clipboard_now', expected '$expected'; look by look:$clipboard_looks"
    echo "ok: $what"
}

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
