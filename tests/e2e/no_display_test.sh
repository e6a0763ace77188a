#!/usr/bin/env bash
# Where no display can be reached, or the one reached cannot show the window
# (too few colours, a scale no screen can show), Swatchling says so in one
# line that names what it tried, and exits with status 1: no abort, no core
# dump, no hang. Qt's own options still work, and
# closed standard streams change nothing.
SWATCHLING=${1:?usage: no_display_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11
runtime=$XDG_RUNTIME_DIR

# Runs Swatchling in an environment with no display variables of the
# session, plus the given ones, with the arguments in swatchling_args;
# checks status 1 within seconds and one line matching the pattern.
swatchling_args=()
expect_one_line_failure() {
    local what=$1 pattern=$2 status=0
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u WAYLAND_SOCKET \
        XDG_RUNTIME_DIR="$runtime" "$@" timeout 20 "$SWATCHLING" "${swatchling_args[@]}" \
        >"$work_dir/out" 2>"$work_dir/err" </dev/null || status=$?
    [ "$status" -ne 124 ] || fail "$what: still running after 20 s"
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1 ($(cat "$work_dir/err"))"
    [ ! -s "$work_dir/out" ] || fail "$what: printed on standard output: $(cat "$work_dir/out")"
    [ "$(wc -l <"$work_dir/err")" -eq 1 ] || fail "$what: not one line: $(cat "$work_dir/err")"
    grep -q -E "$pattern" "$work_dir/err" || fail "$what: unexpected message: $(cat "$work_dir/err")"
    echo "ok: $what: $(cat "$work_dir/err")"
    swatchling_args=()
}

unused_display() {
    local n=${1:-1000}
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
        n=$((n + 1))
    done
    echo "$n"
}
unused=$(unused_display)
other=$(unused_display $((unused + 1)))

no_display="^swatchling: no display to open the window on: .*set DISPLAY \(X11\) or WAYLAND_DISPLAY"
expect_one_line_failure "no display at all" "$no_display"
expect_one_line_failure "an empty DISPLAY" "$no_display" DISPLAY=
expect_one_line_failure "an X display nobody serves" \
    "^swatchling: cannot connect to the X display ':$unused'$" DISPLAY=":$unused"
swatchling_args=(-display ":$unused")
expect_one_line_failure "Qt's -display option" \
    "^swatchling: cannot connect to the X display ':$unused'$" DISPLAY=":$other"
# Given twice, the last one is the one Qt tries, and the one named.
swatchling_args=(-display ":$other" --display ":$unused")
expect_one_line_failure "-display given twice" \
    "^swatchling: cannot connect to the X display ':$unused'$" DISPLAY=":$other"
swatchling_args=(-platform xcb -platform bogus)
expect_one_line_failure "-platform given twice" \
    "^swatchling: there is no Qt display platform 'bogus' \(the platforms there are: .*\)$" \
    DISPLAY=":$unused"
expect_one_line_failure "a Wayland socket that is not there" \
    "^swatchling: the Wayland display 'swatchling-none' \($runtime/swatchling-none\) does not exist, and no X display is set" \
    WAYLAND_DISPLAY=swatchling-none
expect_one_line_failure "neither the Wayland socket nor the X display" \
    "^swatchling: cannot connect to the X display ':$unused'; the Wayland display 'swatchling-none' \($runtime/swatchling-none\) does not exist$" \
    WAYLAND_DISPLAY=swatchling-none DISPLAY=":$unused"
expect_one_line_failure "Wayland asked for, no socket" \
    "^swatchling: the Wayland display 'wayland-0' \($runtime/wayland-0\) does not exist$" \
    QT_QPA_PLATFORM=wayland
expect_one_line_failure "a platform that does not exist" \
    "^swatchling: there is no Qt display platform 'bogus' \(the platforms there are: .*\<xcb\>.*\)$" \
    QT_QPA_PLATFORM=bogus
expect_one_line_failure "a framebuffer that is not there" \
    "^swatchling: Qt's display platform linuxfb offers no screen" \
    QT_QPA_PLATFORM=linuxfb:fb=/dev/swatchling-none
# A screen of no size, as Qt 6.4's Wayland platform makes where the
# compositor announced no output: a window there would crash in the toolkit.
printf '{"screens": [{"name": "none", "x": 0, "y": 0, "width": 0, "height": 0}]}' >"$work_dir/no-size.json"
expect_one_line_failure "a screen of no size" \
    "^swatchling: Qt's display platform offscreen offers no screen to show the window on$" \
    QT_QPA_PLATFORM=offscreen:configfile="$work_dir/no-size.json"
# Closed standard input and output: the same line.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
    timeout 20 "$SWATCHLING" 2>"$work_dir/err" <&- >&- || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work_dir/err")" -eq 1 ] && grep -q -E "$no_display" "$work_dir/err" ||
    fail "with standard input and output closed: status $status, $(cat "$work_dir/err")"
echo "ok: standard input and output closed: $(cat "$work_dir/err")"

# An X server whose visuals all have 8 bits: the palette would show black.
start_xvfb 1024x768x8
expect_one_line_failure "an 8-bit display" \
    "^swatchling: the colour depth of the X display '$DISPLAY', 8 bits, is not supported" \
    DISPLAY="$DISPLAY"

# 15 and 16 bits still show every swatch apart, so they are not refused:
# the window opens and frames the swatch under the pointer.
for depth in 15 16; do
    start_xvfb "1024x768x$depth"
    start_swatchling
    select_swatch 70 40
    echo "ok: a $depth-bit display shows the palette"
    kill "$swatchling_pid"
    wait "$swatchling_pid" || fail "on a $depth-bit display SIGTERM ended it with status $?"
done

# A scale no screen can show, from Qt's variable or from Xft.dpi: refused
# before any window, rather than none at all, or one the size of the
# coordinate space and memory to match.
start_xvfb
scale_refused="^swatchling: the X display '$DISPLAY' asks for .* device pixels per pixel \(QT_SCALE_FACTOR, or a DPI setting such as Xft.dpi\); the window"
for factor in 0 -1 0.001 inf nan 1e6; do
    expect_one_line_failure "QT_SCALE_FACTOR=$factor" "$scale_refused" \
        DISPLAY="$DISPLAY" QT_SCALE_FACTOR="$factor"
done
printf 'Xft.dpi: 100000\n' | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"
expect_one_line_failure "Xft.dpi 100000" "${scale_refused/.\*/1041.67}" DISPLAY="$DISPLAY"

# All three standard streams closed and no runtime folder: Qt's warning
# about the folder must not go down the X connection, which would take fd 2.
# What the program writes to its standard error, which it has opened on
# /dev/null, is read through strace, so that a failed start still says why.
start_xvfb
xdotool mousemove 0 0
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    strace -f -qq --seccomp-bpf -e trace=write -e signal=none -s 1000 -o "$work_dir/strace" \
    "$SWATCHLING" <&- >&- 2>&- &
tracer_pid=$!
started_pids+=($tracer_pid)
window_up() { xdotool search --onlyvisible --name '^Swatchling$' >/dev/null 2>&1; }
# Up, or ended.
up_or_ended() { window_up || process_gone "$tracer_pid"; }
wait_for up_or_ended || fail "with the standard streams closed no window appeared"
if process_gone "$tracer_pid"; then
    status=0
    wait "$tracer_pid" || status=$?
    fail "with the standard streams closed the program ended with status $status:" \
        "$(sed -n 's/^[0-9]* *write(2, \(".*"\), [0-9]*) *= .*/\1/p' "$work_dir/strace")"
fi
swatchling_pid=$(pgrep -P "$tracer_pid" -x swatchling) || fail "strace runs no swatchling"
for fd in 0 1 2; do
    [ "$(readlink "/proc/$swatchling_pid/fd/$fd")" = /dev/null ] ||
        fail "with the standard streams closed, fd $fd is $(readlink "/proc/$swatchling_pid/fd/$fd")"
done
echo "ok: standard streams closed: the window shows, fds 0 to 2 on /dev/null"

# The X server going away once the window shows: Qt's own line, status 1,
# at once.
start_xvfb
xvfb_pid=${started_pids[-1]}
start_swatchling
kill "$xvfb_pid"
wait_for_exit "$swatchling_pid" 3 || fail "still running 3 s after the X server went"
status=0
wait "$swatchling_pid" || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work_dir/swatchling.log")" -eq 1 ] &&
    grep -q 'X11 connection broke' "$work_dir/swatchling.log" ||
    fail "after the X server went: status $status, $(cat "$work_dir/swatchling.log")"
echo "ok: the X server gone: $(cat "$work_dir/swatchling.log")"

# Qt's standard options reach Qt: here the platform and the style (Qt names
# a style it does not know on standard error). On the offscreen platform the
# program runs until stopped: it waits in its event loop, with the platform's
# plugin loaded, until a SIGTERM ends it with status 0.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    "$SWATCHLING" -platform offscreen -style fusion >"$work_dir/out" 2>"$work_dir/err" </dev/null &
offscreen_pid=$!
started_pids+=($offscreen_pid)
waiting_offscreen() {
    grep -q '/platforms/libqoffscreen' "/proc/$offscreen_pid/maps" 2>/dev/null &&
        grep -q poll "/proc/$offscreen_pid/wchan" 2>/dev/null
}
waiting_or_ended() { waiting_offscreen || process_gone "$offscreen_pid"; }
wait_for waiting_or_ended || fail "with -platform offscreen the program never waited for events"
status=0
process_gone "$offscreen_pid" && { wait "$offscreen_pid" || status=$?; } &&
    fail "with -platform offscreen it ended with status $status instead of running: $(cat "$work_dir/err")"
kill -TERM "$offscreen_pid"
wait_for_exit "$offscreen_pid" 5 || fail "with -platform offscreen: still running 5 s after SIGTERM"
wait "$offscreen_pid" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work_dir/out" ] && [ ! -s "$work_dir/err" ] ||
    fail "with -platform offscreen -style fusion: status $status, $(cat "$work_dir/out" "$work_dir/err")"
echo "ok: Qt's -platform and -style options still work"
