#!/usr/bin/env bash
# A Wayland session whose compositor misbehaves: Swatchling neither hangs nor
# ends without a word. Where an X display works the window opens there;
# where none does, one line names the socket and what went wrong, and the
# program exits with status 1 within seconds. The last compositor answers
# the program's question, then hangs up on Qt's own connection: Qt says so,
# or (Qt 6.4, now and then) starts all the same with a screen of no size and
# nothing to make a window with, which the program refuses.
usage="usage: hostile_wayland_test.sh swatchling hostile_compositor wayland_probe"
SWATCHLING=${1:?$usage}
HOSTILE=${2:?$usage}
PROBE=${3:?$usage}
source "$(dirname "$0")/harness.sh"
harness_use x11

# Longest the program may take to give up; the check itself gives up after
# two seconds.
limit=10

# behaviour | what the line says went wrong ("garbage": as the installed
# client library takes it, below)
cases=(
    "garbage|"
    "close|closed the connection"
    "silent|did not answer within"
    "trickle|did not answer within"
    "endless|announced more than"
    "error|answered with a protocol error"
    "once|\(failed while Qt started: \(The Wayland connection broke\|Loading shell integration failed\)\|offers no screen to show the window on$\)"
)

# A compositor of the given behaviour, fresh for each run, on $socket.
start_hostile() {
    [ -z "${hostile_pid:-}" ] || { kill "$hostile_pid"; wait "$hostile_pid" 2>/dev/null || true; }
    rm -f "$XDG_RUNTIME_DIR/$socket"
    # Emptied here, not only by the redirection, which happens in the child:
    # the last compositor's "listening" could otherwise still be read.
    : >"$work_dir/hostile.log"
    "$HOSTILE" "$1" "$XDG_RUNTIME_DIR/$socket" >"$work_dir/hostile.log" 2>&1 &
    hostile_pid=$!
    started_pids+=($hostile_pid)
    wait_for grep -qx listening "$work_dir/hostile.log" ||
        fail "$1: the compositor did not start: $(cat "$work_dir/hostile.log")"
}

start_xvfb
x_display=$DISPLAY
for row in "${cases[@]}"; do
    IFS='|' read -r behaviour failure <<<"$row"
    socket=hostile-$behaviour
    if [ "$behaviour" = garbage ]; then
        # Bytes that are no message: the client library waits for the rest
        # of what it takes for one (libwayland up to 1.25), or gives the
        # connection up at once (1.26); the program says which happened.
        start_hostile "$behaviour"
        case $("$PROBE" "$XDG_RUNTIME_DIR/$socket" 3) in
            refused:*) failure="answered with what is not the Wayland protocol" ;;
            "no answer") failure="did not answer within" ;;
            *) fail "garbage: the client library took it as an answer" ;;
        esac
        echo "ok: garbage: the client library says the line is to be: $failure"
    fi

    # With an X display: the window, on X11, and not a word.
    start_hostile "$behaviour"
    export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland DISPLAY=$x_display
    SWATCHLING_START_SECONDS=$limit start_swatchling
    grep -q '/platforms/libqxcb' "/proc/$swatchling_pid/maps" ||
        fail "$behaviour: the window is not on X11"
    [ ! -s "$work_dir/swatchling.log" ] ||
        fail "$behaviour: printed with a working X display: $(cat "$work_dir/swatchling.log")"
    kill "$swatchling_pid"
    wait "$swatchling_pid" 2>/dev/null || true
    echo "ok: $behaviour, with X: the window on X11"

    # Without: one line naming the socket and what failed, status 1.
    start_hostile "$behaviour"
    status=0
    env -u DISPLAY timeout "$limit" "$SWATCHLING" >"$work_dir/out" 2>"$work_dir/err" </dev/null ||
        status=$?
    [ "$status" -ne 124 ] || fail "$behaviour, no X: still running after $limit s"
    [ "$status" -eq 1 ] || fail "$behaviour, no X: exit status $status ($(cat "$work_dir/err"))"
    [ ! -s "$work_dir/out" ] || fail "$behaviour, no X: wrote on standard output"
    [ "$(wc -l <"$work_dir/err")" -eq 1 ] || fail "$behaviour, no X: not one line: $(cat "$work_dir/err")"
    grep -q "^swatchling: the Wayland display '$socket' ($XDG_RUNTIME_DIR/$socket) $failure" \
        "$work_dir/err" || fail "$behaviour, no X: unexpected message: $(cat "$work_dir/err")"
    echo "ok: $behaviour, no X: $(cat "$work_dir/err")"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE
done
echo "hostile wayland: all checks passed"
