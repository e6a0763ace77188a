#!/usr/bin/env bash
# The copied text outlives the program where a clipboard manager runs, and
# closing stays immediate where none does. xfsettingsd takes the clipboard
# manager's part here, without a desktop around it.
SWATCHLING=${1:?usage: clipboard_after_close_test.sh swatchling x11_probe}
PROBE=${2:?usage: clipboard_after_close_test.sh swatchling x11_probe}
source "$(dirname "$0")/x11_session.sh"

manager_running() { [ "$("$PROBE" owner CLIPBOARD_MANAGER)" != 0 ]; }
manager_gone() { [ "$("$PROBE" owner CLIPBOARD_MANAGER)" = 0 ]; }

# Copies a swatch, closes the window the way a window manager would, and
# checks that the program ends at once.
copy_then_close() {
    start_swatchling
    select_swatch "$1" "$2"
    point_at_copy
    xdotool click 1
    expect_clipboard "$3" "copied before closing"
    "$PROBE" close "$swatchling_window"
    wait_for_exit "$swatchling_pid" 3 || fail "Swatchling did not end within 3 s of being closed"
    wait "$swatchling_pid" || fail "Swatchling ended with status $?"
}

start_xvfb

setsid dbus-run-session -- xfsettingsd --no-daemon >"$work_dir/manager.log" 2>&1 &
manager_pid=$!
started_pids+=($manager_pid)
wait_for manager_running || fail "no clipboard manager came up: $(cat "$work_dir/manager.log")"

copy_then_close 70 40 "rgb<0,0.75,0.75>"
expect_clipboard "rgb<0,0.75,0.75>" "the clipboard after the window closed, with a manager"

kill -- "-$manager_pid"
wait_for manager_gone || fail "the clipboard manager did not go away"

copy_then_close 20 24 "rgb<0.875,0.4375,0>"
echo "ok: closing without a clipboard manager is immediate"
echo "clipboard after close: all checks passed"
