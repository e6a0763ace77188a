#!/usr/bin/env bash
# Screens that change under the open window, on X11 with no window manager:
# two monitors at two scales, as a desktop with mixed scales sets them
# (QT_SCREEN_SCALE_FACTORS), the window moved between them or the monitor
# under it removed. After each change the X window is at 132x172 in the
# device pixels of its new monitor, drawn whole at that scale, and Copy
# copies.
SWATCHLING=${1:?usage: screen_changes_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard

# The monitor the window opens on (by the pointer) | the changes, one by one,
# each as "what: the scale after it".
cases="
R | remove R: 1
L | remove L: 2
L | move 1200 200: 2 ; move 300 200: 1
"

# L and R side by side, each 1024x768 device pixels; R takes the server's
# one output, L none, so that either can go.
set_monitors() {
    xrandr --setmonitor L 1024/256x768/192+0+0 none >/dev/null &&
        xrandr --setmonitor R 1024/256x768/192+1024+0 screen >/dev/null ||
        fail "xrandr could not set the monitors"
}

at_size() {
    read_client_geometry
    [ "$window_width" -eq $((132 * scale)) ] && [ "$window_height" -eq $((172 * scale)) ]
}

# A row through the first two swatches at the top and one through the two
# above the black ones at the bottom,
# each swatch 16 pixels wide at the scale, nothing else in between.
drawn_at_scale() {
    local top bottom
    top=$( (printf '255,0,0\n%.0s' $(seq $((16 * scale))); printf '255,128,0\n%.0s' $(seq $((16 * scale)))) )
    bottom=$( (printf '32,0,0\n%.0s' $(seq $((16 * scale))); printf '32,16,0\n%.0s' $(seq $((16 * scale)))) )
    actual=$(screen_row "$((window_x + scale * 2))" "$((window_y + scale * 10))" $((32 * scale)))
    [ "$actual" = "$top" ] || return 1
    actual=$(screen_row "$((window_x + scale * 2))" "$((window_y + scale * 122))" $((32 * scale)))
    [ "$actual" = "$bottom" ]
}

export QT_SCREEN_SCALE_FACTORS="L=1;R=2"
while IFS='|' read -r monitor changes; do
    monitor=$(xargs <<<"$monitor")
    [ -n "$monitor" ] || continue
    first_pid=${#started_pids[@]}
    start_xvfb 2048x768x24
    set_monitors
    if [ "$monitor" = L ]; then scale=1 pointer_at="300 700"; else scale=2 pointer_at="1300 700"; fi
    pointer_at=$pointer_at start_swatchling
    IFS=';' read -r -a steps <<<"$changes"
    what="opened on $monitor"
    for step in "" "${steps[@]}"; do
        if [ -n "$step" ]; then
            change=$(xargs <<<"${step%%:*}")
            scale=$(xargs <<<"${step#*:}")
            what+=", then $change"
            # Off the window, so that nothing is selected or hovered.
            xdotool mousemove 2047 0
            case $change in
            "remove "*) xrandr --delmonitor "${change#remove }" >/dev/null || fail "$what: xrandr refused" ;;
            "move "*) xdotool windowmove "$swatchling_window" ${change#move } ;;
            esac
        fi
        wait_for at_size || fail "$what: the window is ${window_width}x${window_height}, expected" \
            "$((132 * scale))x$((172 * scale))"
        wait_for drawn_at_scale || fail "$what: not drawn whole at scale $scale: $(uniq -c <<<"$actual" | tr '\n' ' ')"
        select_swatch 70 40
        point_at_copy
        wait_for copy_hovered || fail "$what: Copy shows no hover at scale $scale"
        set_clipboard "before the click"
        xdotool click 1
        expect_clipboard "rgb<0,0.75,0.75>" "$what: ${window_width}x${window_height}, drawn at scale $scale, Copy copies"
        if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
            mkdir -p "$SWATCHLING_SCREENSHOTS"
            import -window root "$SWATCHLING_SCREENSHOTS/screen-change-${what//[^A-Za-z0-9]/-}.png"
        fi
    done
    end_started "$first_pid"
done <<<"$cases"
echo "screen changes: all checks passed"
