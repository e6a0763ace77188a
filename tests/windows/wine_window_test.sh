#!/usr/bin/env bash
# The program's window under Wine, in Windows' own terms: a fixed dialog
# frame with Close only, centred on the work area, aware of each monitor's
# DPI. Then the pointer jumping from outside the window straight onto a
# swatch, which Qt's Windows platform reports as an enter with no move: the
# swatch it lands on is still selected, and copied.
set -euo pipefail
zip=${1:?usage: wine_window_test.sh swatchling-VERSION-win64.zip path/to/win32_probe.exe}
probe=${2:?usage: wine_window_test.sh ZIP path/to/win32_probe.exe}
source "$(dirname "$0")/wine_session.sh"

unpack_zip "$zip"
start_xvfb
make_wine_prefix "$work_dir/wine"
start_swatchling "$exe"

window=$("$wine" "$probe" window Swatchling | tr -d '\r')
for line in "style caption 1" "style sysmenu 1" "style minimizebox 0" "style maximizebox 0" \
    "style thickframe 0" "dpi awareness per-monitor"; do
    grep -qxF "$line" <<<"$window" || fail "not '$line': $window"
done
read -r _ left top right bottom < <(grep '^frame ' <<<"$window")
read -r _ work_left work_top work_right work_bottom < <(grep '^work ' <<<"$window")
# Centred within a few pixels: Qt places the frame by its own reckoning of
# the frame's margins, which can differ from Wine's by a pixel or two. Had
# it centred the client area instead, the title bar would put it some ten
# pixels off.
dx=$(((left - work_left) - (work_right - right)))
dy=$(((top - work_top) - (work_bottom - bottom)))
((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)) ||
    fail "the frame ($left,$top)-($right,$bottom) is not centred on the work area ($work_left,$work_top)-($work_right,$work_bottom)"
echo "ok: a fixed frame with Close only, centred, per-monitor DPI aware"

# The X server has the pointer off the window before xdotool returns; Wine
# tells the program of it on a timer of its own, and so of the jump back
# either as an arrival or as a move: the swatch landed on is selected either
# way.
outside() {
    xdotool mousemove "$((window_x + window_width + 200))" "$((window_y + window_height / 2))"
}

# From outside onto a swatch, then onto Copy: two jumps, no motion between.
jump_and_copy() {
    outside
    select_swatch "$1" "$2"
    point_at_copy
    xdotool click 1
    expect_clipboard "$3" "jump from outside onto the swatch at ($1, $2)"
}
jump_and_copy 70 40 "rgb<0,0.75,0.75>"
jump_and_copy 8 8 "rgb<1,0,0>"
jump_and_copy 120 140 "rgb 0"

# Out of the window and straight back onto Copy: the selection is kept.
set_clipboard "left alone"
outside
point_at_copy
xdotool click 1
expect_clipboard "rgb 0" "jump from outside onto Copy keeps the selection"

kill -0 "$swatchling_pid" || fail "Swatchling is gone"
echo "wine window: all checks passed"
