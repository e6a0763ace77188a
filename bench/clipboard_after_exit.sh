#!/usr/bin/env bash
# What the copied text costs at the end, where nothing else keeps the
# clipboard: the time from a close to the program's exit, with a copy handed
# on and without one, and the memory of what stays behind to serve it. On
# X11 with no window manager (the program's own keeper), and on sway (wl-copy).
#   bench/clipboard_after_exit.sh SWATCHLING X11_PROBE [RUNS]
SWATCHLING=$(realpath "${1:?usage: clipboard_after_exit.sh swatchling x11_probe [runs]}")
PROBE=${2:?usage: clipboard_after_exit.sh swatchling x11_probe [runs]}
runs=${3:-11}
source "$(dirname "$0")/../tests/e2e/harness.sh"
harness_use x11 clipboard desktops/sway

mark="SWATCHLING_BENCH_RUN=clipboard-bench-$$"
printf '#!/bin/sh\nexport %s\nexec %q "$@"\n' "$mark" "$SWATCHLING" >"$work_dir/swatchling"
chmod 755 "$work_dir/swatchling"
SWATCHLING=$work_dir/swatchling
trap 'end_left_behind "$mark"; cleanup' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_us() { echo "${EPOCHREALTIME/./}"; }

copy_arrived() { [ "$(paste)" = "rgb<0,0.75,0.75>" ]; }
copy_swatch() {
    select_swatch 70 40
    xdotool mousemove 0 0
    point_at_copy
    wait_for copy_hovered || fail "Copy did not take its hover colour"
    xdotool click 1
    wait_for copy_arrived || fail "the copy did not arrive"
}

# One desktop: RUNS closes after a copy and RUNS without one, interleaved.
measure() {
    local name=$1 copied=() plain=() rss=() pss=() start end helper
    for _ in $(seq "$runs"); do
        for mode in copied plain; do
            launch
            [ "$mode" = plain ] || copy_swatch
            start=$(now_us)
            close_window || fail "could not close the window ($mode)"
            wait "$swatchling_pid" || true
            end=$(now_us)
            if [ "$mode" = copied ]; then
                copied+=($(((end - start) / 100)))
                helper=$(left_behind "$mark")
                [ "$(wc -w <<<"$helper")" -eq 1 ] || fail "not one process stayed behind: $helper"
                rss+=($(awk '/^VmRSS:/ { print $2 }' "/proc/$helper/status"))
                pss+=($(awk '/^Pss:/ { print $2 }' "/proc/$helper/smaps_rollup"))
                end_left_behind "$mark"
            else
                plain+=($(((end - start) / 100)))
            fi
        done
    done
    awk -v name="$name" -v c="$(printf '%s\n' "${copied[@]}" | median)" \
        -v p="$(printf '%s\n' "${plain[@]}" | median)" \
        -v r="$(printf '%s\n' "${rss[@]}" | median)" -v s="$(printf '%s\n' "${pss[@]}" | median)" \
        -v n="$runs" 'BEGIN {
            printf "  %s, median of %d:\n", name, n
            printf "    close to exit: %.1f ms with the text handed on, %.1f ms with nothing to hand on\n", c / 10, p / 10
            printf "    what stays behind: %.2f MiB resident (%.2f MiB proportional)\n", r / 1024, s / 1024
        }'
}

start_xvfb 1100x850x24
start_session_bus

# X11, no window manager: the close as a window manager asks it.
launch() { start_swatchling; }
close_window() { "$PROBE" close "$swatchling_window"; }
paste() { clipboard; }
measure "X11, no window manager (the keeper)"

# sway, as nobody, as the end-to-end test runs it.
start_sway
launch() { start_swatchling_on_sway; }
close_window() { swaymsg -q '[app_id="org.swatchling.Swatchling"] kill'; }
paste() { XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket timeout 5 wl-paste -n 2>/dev/null || true; }
measure "sway (wl-copy)"
