#!/usr/bin/env bash
# On a screen Windows scales to 200 % (192 dots per inch), the program is
# aware of the scale: it draws its window at twice the size with sharp
# swatches, rather than being stretched, and the pointer still selects the
# swatch under it.
set -euo pipefail
zip=${1:?usage: wine_dpi_test.sh swatchling-VERSION-win64.zip}
source "$(dirname "$0")/wine_session.sh"
scale=2

unpack_zip "$zip"
start_xvfb
make_wine_prefix "$work_dir/wine"
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
    fail "could not set the screen's scale"
start_swatchling "$exe"
[ "$window_width" -eq 264 ] && [ "$window_height" -eq 344 ] ||
    fail "window is ${window_width}x${window_height} at 200 %, expected 264x344"

# The top row of the first two swatches, red then orange, 32 pixels each and
# nothing blurred in between.
# The palette is drawn a moment after the window appears.
expected=$( (printf '255,0,0\n%.0s' $(seq 32); printf '255,128,0\n%.0s' $(seq 32)) )
sharp() {
    actual=$(screen_row "$((window_x + 4))" "$((window_y + 4 + 16))" 64)
    [ "$actual" = "$expected" ]
}
wait_for sharp || fail "swatches 1 and 10 are not sharp: $(uniq -c <<<"$actual" | tr '\n' ' ')"
echo "ok: twice the size and sharp at 200 %"

select_swatch 70 40
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "copy at 200 %"
echo "wine scaled screen: all checks passed"
