#!/usr/bin/env bash
# Every way the program is asked to end, with a clipboard manager running
# (xfsettingsd takes its part): the end signals and the window's destruction
# by another client end it as a close does, with status 0 and the copied text
# handed to the manager, even where the toolkit's clean-up hangs; a killed X
# connection or a dead X server end it at once with status 1.
usage="usage: ends_test.sh swatchling x11_probe hung_close_display.so"
SWATCHLING=${1:?$usage}
PROBE=${2:?$usage}
HUNG_CLOSE_DISPLAY=${3:?$usage}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard

# manager | the end | exit status | the copied text afterwards
cases="
none    | kill -TERM         | 0 | kept
none    | kill -INT          | 0 | kept
none    | kill -HUP          | 0 | kept
none    | xdotool windowclose | 0 | kept
none    | xdotool windowkill | 1 | lost
openbox | xdotool windowclose | 0 | kept
openbox | destroy the frame  | 0 | kept
openbox | kill -TERM         | 0 | kept
"

manager_running() { [ "$("$PROBE" owner CLIPBOARD_MANAGER)" != 0 ]; }

# Ends the program as a row of the table says.
end_program() {
    local parent root
    # shellcheck disable=SC2086 # the commands are words from the table
    case $1 in
    kill\ *) $1 "$swatchling_pid" ;;
    xdotool\ *) $1 "$swatchling_window" ;;
    "destroy the frame")
        parent=$(xwininfo -children -id "$swatchling_window" |
            sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
        if [ -z "$parent" ] || [ "$parent" = "$root" ]; then
            fail "the window has no frame to destroy"
        fi
        xdotool windowclose "$parent"
        ;;
    *) fail "no such end: $1" ;;
    esac
}

# Copies a swatch, in a program started so that it gets the end signals with
# their usual effect (a shell's background job ignores SIGINT).
copy_swatch() {
    set_clipboard "before: $1"
    SWATCHLING="env" start_swatchling --default-signal=INT "$program"
    select_swatch 70 40
    point_at_copy
    xdotool click 1
    expect_clipboard "rgb<0,0.75,0.75>" "copied before: $1"
}

program=$SWATCHLING
start_xvfb
xvfb_pid=${started_pids[-1]}
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
setsid dbus-run-session -- xfsettingsd --no-daemon >"$work_dir/manager.log" 2>&1 &
started_pids+=($!)
wait_for manager_running || fail "no clipboard manager came up: $(cat "$work_dir/manager.log")"

while IFS='|' read -r manager end status text; do
    manager=$(xargs <<<"$manager")
    [ -n "$manager" ] || continue
    end=$(xargs <<<"$end") status=$(xargs <<<"$status") text=$(xargs <<<"$text")
    if [ "$manager" != none ] && ! manager_up; then
        setsid "$manager" >"$work_dir/window-manager.log" 2>&1 &
        started_pids+=($!)
        wait_for manager_up || fail "$manager did not come up"
    fi
    what="$end (window manager: $manager)"

    copy_swatch "$what"
    end_program "$end"
    wait_for_exit "$swatchling_pid" 5 || fail "$what: still running 5 s later"
    actual=0
    wait "$swatchling_pid" || actual=$?
    [ "$actual" -eq "$status" ] ||
        fail "$what: exit status $actual, expected $status: $(tail -n 3 "$work_dir/swatchling.log")"
    # A clean end is a quiet one: nothing about requests for a window that
    # another client destroyed.
    [ "$status" -ne 0 ] || ! grep -q "XCB error" "$work_dir/swatchling.log" ||
        fail "$what: the program wrote X errors: $(grep -m 3 "XCB error" "$work_dir/swatchling.log")"
    if [ "$text" = kept ]; then
        expect_clipboard "rgb<0,0.75,0.75>" "$what: status $actual, the text kept"
    else
        [ "$(clipboard)" != "rgb<0,0.75,0.75>" ] || fail "$what: the text outlived the connection"
        echo "ok: $what: status $actual"
    fi
done <<<"$cases"

# Started with SIGHUP ignored, as nohup starts it, the program stays so: a
# hang-up leaves it running and copying; the next end signal ends it.
SWATCHLING="nohup" start_swatchling "$program"
kill -HUP "$swatchling_pid"
select_swatch 20 24
point_at_copy
xdotool click 1
expect_clipboard "rgb<0.875,0.4375,0>" "started under nohup, it copies after a hang-up"
kill -TERM "$swatchling_pid"
wait_for_exit "$swatchling_pid" 5 || fail "under nohup: still running 5 s after SIGTERM"
wait "$swatchling_pid" || fail "under nohup: SIGTERM ended it with status $?"

# A clean-up that hangs in the display library once the event loop is over:
# the program still ends, with status 0, within the few seconds the toolkit
# may take to hand the clipboard to the manager, and the text is kept.
LD_PRELOAD=$HUNG_CLOSE_DISPLAY HUNG_CLOSE_DISPLAY_MARK="$work_dir/hung" \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 copy_swatch "a hung clean-up"
kill -TERM "$swatchling_pid"
wait_for_exit "$swatchling_pid" 10 || fail "with a hung clean-up: still running 10 s after SIGTERM"
[ -e "$work_dir/hung" ] || fail "the clean-up never reached the display library's close"
actual=0
wait "$swatchling_pid" || actual=$?
[ "$actual" -eq 0 ] || fail "with a hung clean-up: exit status $actual: $(tail -n 3 "$work_dir/swatchling.log")"
expect_clipboard "rgb<0,0.75,0.75>" "a hung clean-up: status 0, the text kept"
# With nothing copied there is nothing to hand over, and the bound is short.
rm -f "$work_dir/hung"
LD_PRELOAD=$HUNG_CLOSE_DISPLAY HUNG_CLOSE_DISPLAY_MARK="$work_dir/hung" \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 start_swatchling
kill -TERM "$swatchling_pid"
wait_for_exit "$swatchling_pid" 5 ||
    fail "with a hung clean-up and nothing copied: still running 5 s after SIGTERM"
[ -e "$work_dir/hung" ] || fail "the clean-up never reached the display library's close"
wait "$swatchling_pid" || fail "with a hung clean-up and nothing copied: exit status $?"
echo "ok: a hung clean-up with nothing copied: status 0 within 5 s"

# The X server going away ends the program at once, with Qt's line.
start_swatchling
kill "$xvfb_pid"
wait_for_exit "$swatchling_pid" 2 || fail "still running 2 s after the X server went"
actual=0
wait "$swatchling_pid" || actual=$?
[ "$actual" -eq 1 ] || fail "the X server went: exit status $actual, expected 1"
grep -q "X11 connection" "$work_dir/swatchling.log" ||
    fail "the X server went: $(cat "$work_dir/swatchling.log")"
echo "ok: the X server went: status 1, $(grep -m1 "X11 connection" "$work_dir/swatchling.log")"
echo "ends: all checks passed"
