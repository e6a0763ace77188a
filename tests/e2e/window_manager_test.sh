#!/usr/bin/env bash
# Swatchling under a real X11 window manager, as a person on that desktop
# meets it: what the manager lets them do with the window, where the whole
# framed window opens, that no request of the manager's makes it larger or
# moves it, that hover and Copy work, and that a close through the manager
# ends the program cleanly.
SWATCHLING=${1:?usage: window_manager_test.sh path/to/swatchling manager}
manager=${2:?usage: window_manager_test.sh path/to/swatchling manager}
source "$(dirname "$0")/x11_session.sh"

# manager | command | actions it offers every window whatever the window
# asks (its policy) | whether it answers a frame extents request before the
# window maps (else the window is centred again once the frame is known)
managers="
xfwm4    | xfwm4 --compositor=off     | FULLSCREEN          | answers
openbox  | openbox                    | FULLSCREEN MINIMIZE | answers
mutter   | mutter --x11 --replace     |                     | answers
metacity | metacity --replace         |                     | answers
marco    | marco --replace            |                     | answers
kwin     | env KWIN_COMPOSE=N kwin_x11 | MINIMIZE           | later
"
row=$(awk -F'|' -v m="$manager" '{ name = $1; gsub(/ /, "", name) } name == m' <<<"$managers")
[ -n "$row" ] || fail "no such window manager in the table: $manager"
IFS='|' read -r _ command policy extents <<<"$row"
policy=$(xargs <<<"$policy")
extents=$(xargs <<<"$extents")

start_xvfb
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
start_session_bus

# A manager is up once its check window names itself on the root window.
manager_up() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}
# shellcheck disable=SC2086 # the command is words from the table
setsid $command >"$work_dir/manager.log" 2>&1 &
started_pids+=($!)
wait_for manager_up || fail "$manager did not come up: $(tail -n 5 "$work_dir/manager.log")"

start_swatchling
window=$swatchling_window
[ "$window_width" -eq 132 ] && [ "$window_height" -eq 172 ] ||
    fail "window is ${window_width}x${window_height}, expected 132x172"

# What the manager offers for the window: move and close, and of the rest
# only what it offers every window by policy.
frame_extents() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' '
}
wait_for test -n "$(frame_extents)" || fail "$manager reports no frame extents"
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p' |
    tr -d ' ' | tr ',' '\n' | sed 's/^_NET_WM_ACTION_//')
for action in MOVE CLOSE; do
    grep -qx "$action" <<<"$allowed" || fail "$manager does not allow $action: $allowed"
done
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT MINIMIZE FULLSCREEN; do
    if grep -qx "$action" <<<"$allowed" && ! grep -qw "$action" <<<"$policy"; then
        fail "$manager allows $action: $(tr '\n' ' ' <<<"$allowed")"
    fi
done
echo "ok: $manager allows $(tr '\n' ' ' <<<"$allowed")"

# The whole window, frame included, centred on the 1024 x 768 screen within
# a pixel: in doubled coordinates, the frame's centre against the screen's.
# Managers that answer beforehand place it there at once.
whole_centre_off() {
    local left right top bottom
    IFS=, read -r left right top bottom <<<"$(frame_extents)"
    read_client_geometry
    local twice_x=$((2 * (window_x - left) + left + window_width + right))
    local twice_y=$((2 * (window_y - top) + top + window_height + bottom))
    off_x=$(((twice_x - 1024) / 2)) off_y=$(((twice_y - 768) / 2))
    [ $((twice_x - 1024)) -ge -2 ] && [ $((twice_x - 1024)) -le 2 ] &&
        [ $((twice_y - 768)) -ge -2 ] && [ $((twice_y - 768)) -le 2 ]
}
if [ "$extents" = answers ]; then
    whole_centre_off || fail "the framed window opened off centre by $off_x, $off_y"
else
    wait_for whole_centre_off || fail "the framed window is off centre by $off_x, $off_y"
fi
echo "ok: the framed window ($(frame_extents)) is centred"
home="$window_x,$window_y"

if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/$manager.png"
fi

# Full screen, maximised, a resize: none of them sticks. The window is back
# in its normal state, its size and its place.
in_place() {
    read_client_geometry
    [ "$window_x,$window_y,${window_width}x$window_height" = "$home,132x172" ] &&
        ! xprop -id "$window" _NET_WM_STATE | grep -qE 'FULLSCREEN|MAXIMIZED'
}
check_in_place() {
    manager_caught_up "$window" ||
        fail "after $1, $manager does not answer a keep-above request:" \
            "$(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')" \
            "$(xprop -id "$window" _NET_WM_STATE)"
    wait_for in_place ||
        fail "after $1: ${window_width}x$window_height at $window_x,$window_y," \
            "$(xprop -id "$window" _NET_WM_STATE)"
    echo "ok: after $1, 132x172 at $home in the normal state"
}
wmctrl -i -r "$window" -b add,fullscreen
check_in_place "a full-screen request"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
check_in_place "a maximise request"
xdotool windowsize "$window" 400 300
check_in_place "a resize to 400x300"

# A person's hover: the pointer arrives, then moves on within the swatch. (An
# arrival alone may come while the manager holds a grab of its own, and the
# X server then reports it as no crossing at all.)
point_at_swatch 69 39
settle
select_swatch 70 40
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "hover and Copy under $manager"

# A close as the manager asks it, by the window's close protocol.
wmctrl -i -c "$window"
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a close"
wait "$swatchling_pid" || fail "Swatchling ended with status $?"
echo "ok: closed through $manager, status 0"
echo "$manager: all checks passed"
