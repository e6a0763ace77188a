#!/usr/bin/env bash
# Swatchling in a GNOME session on Wayland, as GNOME runs mutter: a display
# server (headless here, on one virtual monitor at the session's scale)
# whose clients get both WAYLAND_DISPLAY and DISPLAY, run as the session's
# systemd user unit, which has it start that X server when an X client
# first connects; the program is started as the shell starts an
# application, in a scope of its own. Where no user unit can be had (see
# in_user_unit), mutter starts its X server with itself, and the program's
# connection is the same. GNOME's settings daemon gives X clients the
# session's scale as Xft.dpi once that server is up.
#
# mutter offers no server-side decorations, so the program runs through the
# X server: mutter frames it from its X11 hints, Close (and, from mutter 44
# on, a minimise button of its own), no maximise; the framed window is
# centred, fixed at 132 x 172 in the session's device pixels and shown by
# mutter pixel for pixel as the program drew it; Copy's text stays on the
# clipboard once the window has been closed.
#
# The images it takes (the framed window alone) are checked by check_image
# below, which the test image_check mode also runs on an image alone, as
# the one in docs/.
usage="usage: gnome_session_test.sh path/to/swatchling SCALE path/to/x11_probe path/to/screen_cast_shot
       gnome_session_test.sh --check-image IMAGE SCALE"
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland clipboard desktops/mutter

# Checks an image of the framed window, edge to edge, at device pixels per
# pixel $2: the palette drawn at that scale, whole swatches of one colour
# each (the orange one found at its exact size where the frame's extents put
# it), a title bar above it, and at the title bar's right end Close. (That
# mutter offers no maximise is read from the window's allowed actions: the
# title's letters and the buttons share the bar of so narrow a window.)
check_image() {
    local image=$1 scale=$2 size width height left top bar
    size=$((16 * scale))
    read -r width height < <(identify -format '%w %h\n' "$image")
    read -r left top < <(convert "$image" -fill black +opaque '#E07000' -trim info:- |
        sed -n "s/.* ${size}x${size} [0-9x]*+\([0-9]*\)+\([0-9]*\) .*/\1 \2/p") || true
    [ -n "${top:-}" ] || fail "$image: no orange swatch of ${size} x ${size} pixels: the palette is not drawn at $scale"
    left=$((left - scale * 18)) top=$((top - scale * 18))
    [ "$left" -ge 0 ] && [ "$top" -gt "$((8 * scale))" ] && [ "$width" -ge "$((132 * scale + left))" ] &&
        [ "$height" -ge "$((172 * scale + top))" ] ||
        fail "$image: the window at $left,$top in a frame of $width x $height is not a framed window at $scale"
    # Every swatch is one colour to its edge: the palette's 8 x 9 swatches
    # show 72 colours and no blends between them.
    [ "$(convert "$image" -crop "$((128 * scale))x$((144 * scale))+$((left + 2 * scale))+$((top + 2 * scale))" \
        -unique-colors -format '%w' info:)" -le 73 ] ||
        fail "$image: the palette holds colours between its swatches: not drawn crisp at $scale"
    # Close: the frame's last button, its glyph dark on the title bar's light,
    # in the middle half of the bar's height (clear of the frame's rounded
    # corners) at its right end.
    bar=$((top / 2))x$((top / 2))+$((width - top + top / 4))+$((top / 4))
    convert "$image" -crop "$bar" -colorspace gray -format '%[fx:minima] %[fx:mean]\n' info: |
        awk '{ exit !($1 < 0.5 && $2 > 0.6) }' ||
        fail "$image: no Close button (dark on the title bar's light) at the title bar's right end"
    echo "ok: $image: framed, Close at the title bar's end, the palette crisp at $scale"
}

if [ "${1:-}" = --check-image ]; then
    check_image "${2:?$usage}" "${3:?$usage}"
    exit 0
fi
SWATCHLING=${1:?$usage}
scale=${2:?$usage}
PROBE=${3:?$usage}
SCREEN_CAST_SHOT=${4:?$usage}
mutter_offers --headless || skip_test "this mutter does not run headless"

export HOME="$work_dir/home"
mkdir -p "$HOME"
start_session_bus
socket=swatchling-gnome-$$
# What mutter gives its clients, as gnome-shell gives the session's
# programs: the session's command writes its environment and stays.
mutter_session=headless
mutter_monitor=$((1024 * scale))x$((768 * scale))
mutter_command=(sh -c 'env >"$0.part" && mv "$0.part" "$0" && exec sleep infinity' "$work_dir/client.env")
mutter_env=("${mutter_x_env[@]}")
on_demand=false
if in_user_unit org.gnome.Shell@wayland.service session.slice; then
    on_demand=true mutter_launcher=(${unit_launcher[@]+"${unit_launcher[@]}"})
fi
start_mutter "$socket" mutter.log
start_mutter_screen "$scale"
wait_for test -e "$work_dir/client.env" || fail "mutter ran no session command"
# mutter's X server, known by the authority file mutter made for it.
x_server_runs() { pgrep -f -- "^[^ ]*Xwayland .*-auth $XDG_RUNTIME_DIR/" >/dev/null; }
if $on_demand; then
    ! x_server_runs || fail "mutter, run as a user unit, started its X server before any X client connected"
else
    x_server_runs || fail "mutter, run outside a user unit, started no X server with itself"
    echo "ok: no user unit here: mutter starts its X server with itself"
fi
client_env=()
for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do
    value=$(sed -n "s/^$name=//p" "$work_dir/client.env")
    [ -n "$value" ] || fail "mutter gives its clients no $name: $(cat "$work_dir/client.env")"
    client_env+=("$name=$value")
done
x11_env=("${client_env[0]}" "${client_env[2]}")
on_xwayland() { DISPLAY=${x11_env[0]#DISPLAY=} XAUTHORITY=${x11_env[1]#XAUTHORITY=} "$@"; }
# GNOME's settings daemon sets Xft.dpi on the X server as it starts, 96 dots
# per inch at each step of the session's scale; that first client starts it.
wait_for sh -c 'echo "Xft.dpi: $0" | "$@"' "$((96 * scale))" env "${x11_env[@]}" timeout 5 xrdb -merge ||
    fail "mutter's X server took no resources: $(tail -n 5 "$work_dir/mutter.log")"
! $on_demand || echo "ok: as a user unit, mutter started its X server when the first X client connected"

xdotool mousemove 0 0
app_launcher=()
! $on_demand || ! in_user_unit "app-gnome-org.swatchling.Swatchling-$$.scope" app.slice ||
    app_launcher=(${unit_launcher[@]+"${unit_launcher[@]}"})
env -u QT_QPA_PLATFORM -u DISPLAY "${client_env[@]}" XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 \
    ${app_launcher[@]+"${app_launcher[@]}"} "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)
wait_for swatchling_window_shown || fail "no Swatchling window on mutter's X server: $(tail -n 5 "$work_dir/swatchling.log")"
window=$swatchling_window
wayland_log_readable "$work_dir/swatchling.log"
! grep -q 'xdg_surface[@#][0-9]*\.get_toplevel' "$work_dir/swatchling.log" || fail "the program ran on Wayland"
echo "ok: with WAYLAND_DISPLAY and DISPLAY both set, the program runs through mutter's X server"

allowed=$(on_xwayland xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
for action in MAXIMIZE MINIMIZE RESIZE FULLSCREEN; do
    ! grep -q "_NET_WM_ACTION_$action" <<<"$allowed" || fail "mutter allows $action: $allowed"
done
grep -q _NET_WM_ACTION_CLOSE <<<"$allowed" || fail "mutter offers no close: $allowed"

wait_for find_palette || fail "the palette at $scale never showed on mutter's screen"
info=$(on_xwayland xwininfo -id "$window")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
geometry=$(grep -E 'Width|Height' <<<"$info" | tr -s ' \n' ' ')
[ "$geometry" = " Width: $((132 * scale)) Height: $((172 * scale)) " ] || fail "the window is$geometry at $scale"
[ "$x,$y" = "$window_x,$window_y" ] ||
    fail "the window at $x,$y on the X server shows at $window_x,$window_y on the screen: mutter scales it"
# Shown as drawn: the screen's pixels where the window is are the window's own.
import -window root -crop "$((132 * scale))x$((172 * scale))+$x+$y" +repage "$work_dir/on-screen.png"
on_xwayland import -window "$window" "$work_dir/drawn.png"
compare -metric AE "$work_dir/on-screen.png" "$work_dir/drawn.png" null: 2>/dev/null ||
    fail "mutter shows the window otherwise than the program drew it"
echo "ok: $((132 * scale)) x $((172 * scale)) at $x,$y, shown pixel for pixel as drawn"

read -r left right top bottom < <(on_xwayland xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
[ -n "${bottom:-}" ] && [ "$top" -gt 0 ] || fail "mutter tells no frame with a title bar: $left $right $top $bottom"
frame_width=$((left + 132 * scale + right)) frame_height=$((top + 172 * scale + bottom))
read -r screen_width screen_height < <(identify -format '%w %h\n' "$mutter_screen_image")
off_x=$((2 * (x - left) + frame_width - screen_width)) off_y=$((2 * (y - top) + frame_height - screen_height))
[ "${off_x#-}" -le "$scale" ] && [ "${off_y#-}" -le "$scale" ] ||
    fail "the framed window ($frame_width x $frame_height at $((x - left)),$((y - top))) is not centred on $screen_width x $screen_height"
echo "ok: the framed window centred"
convert "$mutter_screen_image" -crop "${frame_width}x$frame_height+$((x - left))+$((y - top))" +repage \
    "$work_dir/framed.png"
if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    cp "$work_dir/framed.png" "$SWATCHLING_SCREENSHOTS/gnome-scale-$scale.png"
fi
check_image "$work_dir/framed.png" "$scale"

on_xwayland wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
on_xwayland wmctrl -i -r "$window" -b add,fullscreen
on_xwayland manager_caught_up "$window" || fail "mutter does not answer a keep-above request"
home="$window_x,$window_y"
wait_for find_palette && [ "$window_x,$window_y" = "$home" ] ||
    fail "after maximise and full-screen requests the window moved from $home to $window_x,$window_y"
geometry=$(on_xwayland xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')
[ "$geometry" = " Width: $((132 * scale)) Height: $((172 * scale)) " ] ||
    fail "after maximise and full-screen requests the window is$geometry"
echo "ok: maximise and full-screen requests leave the window as it was"

# Copy, then the window closed as mutter's Close closes it: mutter keeps the
# text. mutter reads its copy once the program has taken the clipboard,
# and keeps nothing if the program ends before it has read it: the close
# comes once the text pastes, as a person's click on Close comes after the
# one on Copy.
select_swatch 70 40
point_at_copy
wait_for copy_hovered || fail "Copy did not take its hover colour"
xdotool click 1
expect_wayland_clipboard "$socket" "rgb<0,0.75,0.75>" "the copy pastes while the window is open"
on_xwayland "$PROBE" close "$window"
wait_up_to 5 process_ended "$swatchling_pid" || fail "the program did not end when its window was closed"
wait "$swatchling_pid" || fail "the program ended with status $?: $(tail -n 3 "$work_dir/swatchling.log")"
expect_wayland_clipboard "$socket" "rgb<0,0.75,0.75>" "the copy kept after the window closed"
echo "gnome session at $scale: all checks passed"
