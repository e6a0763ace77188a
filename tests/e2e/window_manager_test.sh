#!/usr/bin/env bash
# Swatchling under a real X11 window manager, as a person on that desktop
# meets it: what the manager lets them do with the window, where the whole
# framed window opens, that no request of the manager's makes it larger or
# moves it, that hover and Copy work, and that a close through the manager
# ends the program cleanly. For the managers that answer a frame extents
# request, x11_probe watches the frame's place from the moment it is mapped.
# A scale runs it all at that many device pixels per pixel (QT_SCALE_FACTOR),
# where the manager's frame is in device pixels and the window's own place
# in scaled ones, unless the window is placed to the device pixel.
usage="usage: window_manager_test.sh path/to/swatchling manager [path/to/x11_probe [scale]]"
SWATCHLING=${1:?$usage}
manager=${2:?$usage}
PROBE=${3:-}
scale=${4:-1}
source "$(dirname "$0")/harness.sh"
harness_use x11 clipboard desktops/mutter

# manager | command | actions it offers every window whatever the window
# asks (its policy), or "unlisted" where it lists none | whether it answers a
# frame extents request before the window maps (else the window is centred
# again once the frame is known; "never": it tells the frame neither way and
# the frame is read off its own window around the client) | how often it
# moves a frame of its own accord once it has mapped it (mutter maps the
# frame where the window asked to be and only then places it, all out of
# sight since it composites). Where a version of the manager differs, "; from
# PACKAGE VERSION: VALUE" gives the value from that installed version on.
managers="
xfwm4    | xfwm4 --compositor=off     | FULLSCREEN          | answers | 0
openbox  | openbox                    | FULLSCREEN MINIMIZE | answers | 0
mutter   | mutter --x11 --replace     |                     | answers; from mutter 48: later | 1; from mutter 48: -
metacity | metacity --replace         |                     | answers | 0
marco    | marco --replace            |                     | answers | 0
kwin     | env KWIN_COMPOSE=N kwin_x11 | MINIMIZE; from kwin-x11 6: MINIMIZE FULLSCREEN | later | -
i3       | i3                         | unlisted            | never   | -
"
# GNOME on X11 is gone from mutter 49 on: mutter is a Wayland compositor only.
[ "$manager" != mutter ] || mutter_offers --x11 ||
    skip_test "mutter: this mutter has no X11 window manager (its help offers no --x11)"
row=$(awk -F'|' -v m="$manager" '{ name = $1; gsub(/ /, "", name) } name == m' <<<"$managers")
[ -n "$row" ] || fail "no such window manager in the table: $manager"
IFS='|' read -r _ command policy extents own_moves <<<"$row"
# A field's value for the installed version: "VALUE; from PACKAGE VERSION:
# NEWER" is NEWER where at least that version of the package is installed.
for_installed() {
    local value=${1%%;*} rest=$1 package version installed
    if [[ "$rest" == *"; from "* ]]; then
        rest=${rest#*; from }
        read -r package version <<<"${rest%%:*}"
        installed=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null) ||
            fail "$package is not installed: its version decides what $manager does"
        installed=${installed#*:}
        if dpkg --compare-versions "$installed" ge "$version"; then
            value=${rest#*:}
        fi
    fi
    xargs <<<"$value"
}
policy=$(for_installed "$policy")
extents=$(for_installed "$extents")
own_moves=$(for_installed "$own_moves")

start_xvfb
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
start_session_bus
# i3 without a configuration of its own starts a wizard instead.
mkdir -p "$XDG_CONFIG_HOME/i3"
echo "font pango:DejaVu Sans 9" >"$XDG_CONFIG_HOME/i3/config"

# shellcheck disable=SC2086 # the command is words from the table
setsid $command >"$work_dir/manager.log" 2>&1 &
started_pids+=($!)
wait_for manager_up || fail "$manager did not come up: $(tail -n 5 "$work_dir/manager.log")"

# What happens to the root window's children from before the program starts:
# where each frame was when it was mapped, and whether it moved afterwards.
# The program starts once the manager answers requests: openbox names itself
# before it has finished starting, and a request that comes meanwhile is lost
# (the program asks again for a second, and a slower start than that sees
# the window placed again once it maps).
if [ "$extents" = answers ]; then
    [ -n "$PROBE" ] || fail "$manager answers beforehand: $usage"
    wait_for "$PROBE" frame-answer || fail "$manager answers no frame extents request"
    "$PROBE" watch _SWATCHLING_TEST_MARK >"$work_dir/root.log" &
    started_pids+=($!)
    wait_for grep -qx ready "$work_dir/root.log" || fail "the root window watch did not start"
fi

size="$((132 * scale))x$((172 * scale))"
QT_SCALE_FACTOR=$scale start_swatchling
window=$swatchling_window
[ "${window_width}x$window_height" = "$size" ] ||
    fail "window is ${window_width}x${window_height}, expected $size"

# What the manager offers for the window: move and close, and of the rest
# only what it offers every window by policy.
frame_extents() {
    if [ "$extents" = never ]; then
        reparented_extents
    else
        xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' '
    fi
}
# "left,right,top,bottom" of the manager's outermost window around the
# client, as _NET_FRAME_EXTENTS would give them.
reparented_extents() {
    local root frame=$window parent
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -tree -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        frame=$parent
    done
    [ "$frame" != "$window" ] || return 0
    geometry() { xwininfo -id "$1" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs; }
    read -r fx fy fw fh <<<"$(geometry "$frame")"
    read -r cx cy cw ch <<<"$(geometry "$window")"
    echo "$((cx - fx)),$((fx + fw - cx - cw)),$((cy - fy)),$((fy + fh - cy - ch))"
}
wait_for prints_something frame_extents || fail "$manager reports no frame extents"
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.* = //p' |
    tr -d ' ' | tr ',' '\n' | sed 's/^_NET_WM_ACTION_//')
if [ "$policy" = unlisted ]; then
    [ -z "$allowed" ] || fail "$manager lists actions after all: $(tr '\n' ' ' <<<"$allowed")"
    echo "ok: $manager lists no allowed actions"
else
    for action in MOVE CLOSE; do
        grep -qx "$action" <<<"$allowed" || fail "$manager does not allow $action: $allowed"
    done
    for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT MINIMIZE FULLSCREEN; do
        if grep -qx "$action" <<<"$allowed" && ! grep -qw "$action" <<<"$policy"; then
            fail "$manager allows $action: $(tr '\n' ' ' <<<"$allowed")"
        fi
    done
    echo "ok: $manager allows $(tr '\n' ' ' <<<"$allowed")"
fi

# The whole window, frame included, centred on the 1024 x 768 screen within
# a device pixel at any scale, compared in half device pixels, the frame's
# centre against the screen's: half a device pixel for the middle falling
# between two, and at 3 half a pixel more for the screen as the toolkit
# sees it (341 of its pixels across, 1023 device pixels). Managers that
# answer beforehand place it there at once.
whole_centre_off() {
    local left right top bottom
    IFS=, read -r left right top bottom <<<"$(frame_extents)"
    read_client_geometry
    off_x=$((2 * (window_x - left) + left + window_width + right - 1024))
    off_y=$((2 * (window_y - top) + top + window_height + bottom - 768))
    [ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 2 ]
}
off_centre() {
    echo "the framed window ($(frame_extents)) is off centre by $off_x, $off_y half device pixels"
}
if [ "$extents" = answers ]; then
    whole_centre_off || fail "it opened so: $(off_centre)"
    # Centred already when it was mapped: the frame has not moved since,
    # but for the manager's own placement. The mark set on the root window
    # comes back to the watch after every event before it.
    xprop -root -f _SWATCHLING_TEST_MARK 8s -set _SWATCHLING_TEST_MARK centred
    wait_for grep -qx mark "$work_dir/root.log" || fail "the root window watch saw no mark"
    frame=$window
    while parent=$(xwininfo -children -id "$frame" | grep 'Parent window id:') &&
        ! grep -q 'the root window' <<<"$parent"; do
        frame=$(sed 's/.*id: \(0x[0-9a-f]*\).*/\1/' <<<"$parent")
    done
    jump=$(awk -v frame="$(printf '0x%x' "$frame")" -v own="$own_moves" '
        $1 == "mark" { exit }
        $2 != frame { next }
        $1 == "map" { mapped = 1; placed = at; next }
        { at = $3 " " $4 }
        mapped && $1 == "configure" && at != placed {
            if (own-- > 0) { placed = at; next }
            print "placed at " placed ", moved to " at; exit
        }
    ' "$work_dir/root.log")
    [ -z "$jump" ] || fail "the frame moved after it was mapped: $jump"
    grep -q "^map $(printf '0x%x' "$frame")\$" "$work_dir/root.log" || fail "the watch never saw the frame mapped"
else
    wait_for whole_centre_off || fail "$(off_centre), client at $window_x,$window_y"
fi
echo "ok: the framed window ($(frame_extents)) is centred, off by $off_x, $off_y half device pixels"

if [ -n "${SWATCHLING_SCREENSHOTS:-}" ]; then
    mkdir -p "$SWATCHLING_SCREENSHOTS"
    import -window root "$SWATCHLING_SCREENSHOTS/$manager.png"
fi

# Full screen, maximised, resizes by another client, minimised, in any
# order: none of it sticks. i3 keeps no minimised windows: it neither hides
# nor restores one.
home="$window_x,$window_y"
skip_steps=""
[ "$manager" != i3 ] || skip_steps=minimise
run_fixed_size_sequences "$window" "$home" "$size" "$manager" "$skip_steps"

# A person's hover: the pointer arrives, then moves on within the swatch,
# once no client holds the pointer (an arrival while the manager holds a grab
# of its own is reported as no crossing at all).
[ -n "$PROBE" ] || fail "the hover waits for the pointer to be free: $usage"
wait_for "$PROBE" pointer-free || fail "$manager keeps the pointer grabbed"
# The frame is looked for in the window's own image, as the program drew
# it: a compositing manager shows that image, but mutter under load now and
# then showed the one before (4 runs in 1,000) until the window next drew.
point_at_swatch 69 39
point_at_swatch 70 40
wait_for swatch_framed "$window" 70 40 || fail "no frame appeared on the swatch at (70, 40)"
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "hover and Copy under $manager"

# A close as the manager asks it, by the window's close protocol (i3 asks
# when told through its own command socket).
if [ "$manager" = i3 ]; then
    i3-msg -q "[id=$window] kill"
else
    wmctrl -i -c "$window"
fi
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a close"
wait "$swatchling_pid" || fail "Swatchling ended with status $?"
echo "ok: closed through $manager, status 0"
echo "$manager: all checks passed"
