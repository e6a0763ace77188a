#!/usr/bin/env bash
# Where the window opens on screens unlike the usual one: on the monitor under
# the pointer, else on the primary one, never across two; centred, frame
# included, where it fits; where it does not, its frame's top-left on the
# monitor, so that the title bar can be grabbed.
SWATCHLING=${1:?usage: odd_screens_test.sh swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11

# screen | monitors, the primary marked * | manager | pointer | the monitor
# area the window belongs on (x y width height). Two screens, "A,B", are two
# X screens, and the program opens on the second (DISPLAY=:N.1), wherever
# the pointer is (--screen 0: on the first, where only it reaches).
cases="
100x100  |                                          | none    | 50 50    | 0 0 100 100
100x100  |                                          | openbox | 50 50    | 0 0 100 100
300x150  |                                          | none    | 10 10    | 0 0 300 150
2048x768 | left:1024x768+0+0 *right:1024x768+1024+0 | none    | 2000 700 | 1024 0 1024 768
2048x768 | left:1024x768+0+0 *right:1024x768+1024+0 | openbox | 2000 700 | 1024 0 1024 768
2048x768 | *left:1024x768+0+0 right:1024x768+1024+0 | none    | 2000 700 | 1024 0 1024 768
2048x768 | left:1024x768+0+0 *right:1024x768+1024+0 | none    | 20 700   | 0 0 1024 768
2148x768 | left:1024x768+0+0 *right:1024x768+1124+0 | none    | 1070 700 | 1124 0 1024 768
1024x768,800x600 |                                  | none    | --screen 0 900 700 | 0 0 800 600
1024x768,800x600 |                                  | openbox | 10 10    | 0 0 800 600
"

# Monitors of one X screen, as RandR 1.5 sets them: the first takes the
# server's one output, the others none.
set_monitors() {
    local output=screen monitor name geometry size origin
    for monitor in "$@"; do
        name=${monitor%%:*} geometry=${monitor#*:}
        size=${geometry%%+*} origin=${geometry#"$size"}
        xrandr --setmonitor "$name" \
            "${size%x*}/$((${size%x*} / 4))x${size#*x}/$((${size#*x} / 4))$origin" "$output" >/dev/null ||
            fail "xrandr could not set the monitor $monitor"
        output=none
    done
}

# The start along one axis of the whole window of the given length, centred
# on the area where it fits, at the area's start where it does not.
whole_start() {
    local start=$1 length=$2 whole=$3
    if [ "$whole" -le "$length" ]; then
        echo $((start + (length - whole) / 2))
    else
        echo "$start"
    fi
}

frame_extents() {
    xprop -id "$swatchling_window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' '
}

export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
row=0
while IFS='|' read -r screen monitors manager pointer area; do
    screen=$(xargs <<<"$screen")
    [ -n "$screen" ] || continue
    row=$((row + 1))
    manager=$(xargs <<<"$manager")
    read -r -a monitors <<<"$monitors"
    read -r area_x area_y area_width area_height <<<"$area"
    what="$screen, ${monitors[*]:-one monitor}, $manager, pointer at $(xargs <<<"$pointer")"

    first_pid=${#started_pids[@]}
    if [[ "$screen" == *,* ]]; then
        start_xvfb "${screen%,*}x24" -screen 1 "${screen#*,}x24"
        export DISPLAY=$DISPLAY.1
    else
        start_xvfb "${screen}x24"
    fi
    set_monitors "${monitors[@]}"
    if [ "$manager" != none ]; then
        setsid "$manager" >"$work_dir/manager.log" 2>&1 &
        started_pids+=($!)
        wait_for manager_up || fail "$manager did not come up: $(tail -n 5 "$work_dir/manager.log")"
    fi

    pointer_at=$pointer start_swatchling
    left=0 right=0 top=0 bottom=0
    if [ "$manager" != none ]; then
        wait_for prints_something frame_extents || fail "$what: $manager reports no frame extents"
        IFS=, read -r left right top bottom <<<"$(frame_extents)"
    fi
    expected_x=$(($(whole_start "$area_x" "$area_width" $((left + 132 + right))) + left))
    expected_y=$(($(whole_start "$area_y" "$area_height" $((top + 172 + bottom))) + top))
    wait_for placed "$expected_x" "$expected_y" || fail "$what: client area at $window_x,$window_y, expected" \
        "$expected_x,$expected_y (frame $left,$right,$top,$bottom)"
    echo "ok: $what: client area at $window_x,$window_y, frame $left,$right,$top,$bottom"
    if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
        mkdir -p "$SWATCHLING_SCREENSHOTS"
        import -window root "$SWATCHLING_SCREENSHOTS/odd-screen-$row.png"
    fi

    # This row's programs and server go before the next row starts its own.
    end_started "$first_pid"
done <<<"$cases"
echo "odd screens: all checks passed"
