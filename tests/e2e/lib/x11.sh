# What the tests do through an X server: a private Xvfb on a free display,
# the program started and its window found, window states and the window
# manager's requests, the fixed-size sequences and the steps they take, the
# screen's and the window's pixels, and the pointer on the palette. A
# nested compositor's clients show on that screen too: find_palette finds
# them there, and pointer_away reads a Wayland client's log (wayland.sh)
# where pointer_log names one.

# Starts Xvfb on a display number it picks itself, and waits until it answers;
# its process is xvfb_pid.
# Each server tells its number into a file of its own, made empty before it
# starts: a file shared with an earlier server could still hold that one's
# number when it is read, before the new server's shell has emptied it.
start_xvfb() {
    local screen=${1:-1024x768x24} display_file
    shift || true
    display_file=$(mktemp "$work_dir/display.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$display_file" \
        >"$work_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    started_pids+=($xvfb_pid)
    wait_for grep -qx '[0-9][0-9]*' "$display_file" || fail "Xvfb did not start: $(cat "$work_dir/xvfb.log")"
    export DISPLAY=":$(head -n1 "$display_file")"
    wait_for xdpyinfo_answers || fail "Xvfb on $DISPLAY does not answer"
}
xdpyinfo_answers() {
    xdpyinfo >/dev/null 2>&1
}

# Starts Swatchling and sets window_x, window_y to the top-left corner of its
# client area on the screen.
start_swatchling() {
    # The window opens centred; a pointer already there would select the
    # swatch under it before the test begins. A test that needs the pointer
    # on another monitor says where, away from the middle.
    xdotool mousemove ${pointer_at:-0 0}
    "$SWATCHLING" "$@" >"$work_dir/swatchling.log" 2>&1 &
    swatchling_pid=$!
    started_pids+=($swatchling_pid)
    # A program under an emulation layer may take longer to come up.
    wait_up_to "${SWATCHLING_START_SECONDS:-10}" swatchling_window_shown ||
        fail "no Swatchling window appeared: $(cat "$work_dir/swatchling.log")"
    read_client_geometry
}
# Its own window, by its process: mutter 48 titles the frame it puts around
# the window like the window. The program's X server is DISPLAY's, or the one
# x11_env reaches (as DISPLAY=:N XAUTHORITY=FILE).
x11_env=()
swatchling_window_shown() {
    swatchling_window=$(env "${x11_env[@]}" xdotool search --all --onlyvisible --pid "$swatchling_pid" --name '^Swatchling$' 2>/dev/null | head -n1 || true)
    [ -n "$swatchling_window" ]
}

# The client area's place and size on the screen, as the X server has it:
# window_x, window_y, window_width, window_height. (xdotool's own geometry
# adds the frame under some window managers.)
read_client_geometry() {
    local info
    info=$(xwininfo -id "$swatchling_window")
    window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    window_width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    window_height=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# The palette on the screen wherever a compositor placed it, found by the
# orange swatch at level 7 (surface x 16 to 31, y 16 to 31, at $scale device
# pixels each), which the tests never frame: sets window_x, window_y to where
# the client area starts, as the pointer helpers expect. The screen goes
# from import to convert as plain pixels: as a PNG, mutter's background took
# 2 s to compress on two cores, and a busy machine left a ten-second wait a
# single look or two.
find_palette() {
    local box x y size=$((16 * scale))
    box=$(import -window root ppm:- | convert ppm:- -fill black +opaque '#E07000' -trim info:- 2>/dev/null |
        sed -n "s/.* ${size}x${size} [0-9x]*+\([0-9]*\)+\([0-9]*\) .*/\1 \2/p")
    [ -n "$box" ] || return 1
    read -r x y <<<"$box"
    window_x=$((x - scale * (16 + 2))) window_y=$((y - scale * (16 + 2)))
}

# Whether X11 window $1 has the _NET_WM_STATE_$2 state, or lacks it.
window_has_state() {
    xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"
}
window_lacks_state() {
    ! window_has_state "$@"
}

# The window manager handles requests in order: once a later request for
# window $1 to be kept above (or, where a manager offers no such state, to
# stick to every desktop: i3) shows in its state, the manager has acted on
# every request before it. Neither state is one the program undoes.
manager_caught_up() {
    local supported state
    supported=$(xprop -root _NET_SUPPORTED)
    if grep -q _NET_WM_STATE_ABOVE <<<"$supported"; then
        state=above
    elif grep -q _NET_WM_STATE_STICKY <<<"$supported"; then
        state=sticky
    else
        fail "the window manager offers neither _NET_WM_STATE_ABOVE nor _NET_WM_STATE_STICKY to wait on"
    fi
    wmctrl -i -r "$1" -b "add,$state"
    wait_for window_has_state "$1" "${state^^}" || return 1
    wmctrl -i -r "$1" -b "remove,$state"
    wait_for window_lacks_state "$1" "${state^^}"
}

# A window manager is up once its check window names itself on the root
# window.
manager_up() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

# Whether the client area is within a pixel of "$1,$2" either way (a window
# manager may centre its own way); sets window_x, window_y as it reads them.
placed() {
    read_client_geometry
    [ $((window_x - $1)) -ge -1 ] && [ $((window_x - $1)) -le 1 ] &&
        [ $((window_y - $2)) -ge -1 ] && [ $((window_y - $2)) -le 1 ]
}

# Sequences of requests that another client or the person may make of a
# window, one a line: none of them may leave the window larger, elsewhere or
# in another state than the normal one. Each desktop takes the steps its own
# way (run_fixed_size_sequences).
fixed_size_sequences="
full
max
resize:400x300
full resize:400x300
max resize:400x300
resize:400x300 resize:500x200
full max unmax unfull
max full resize:300x400 unfull
minimise restore
full minimise restore resize:400x300
"

# One step of such a sequence for window $1.
request_of_window() {
    local window=$1 size
    case "$2" in
        full) wmctrl -i -r "$window" -b add,fullscreen ;;
        unfull) wmctrl -i -r "$window" -b remove,fullscreen ;;
        max) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        unmax) wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz ;;
        resize:*)
            size=${2#resize:}
            xdotool windowsize "$window" "${size%x*}" "${size#*x}"
            ;;
        minimise) xdotool windowminimize "$window" ;;
        restore) wmctrl -i -a "$window" ;;
        *) fail "no such request: $2" ;;
    esac
}

# Whether window $1 is shown in the normal state with its client area at
# "x,y" $2 and "WxH" $3.
shown_in_place() {
    local window=$1 info
    info=$(xwininfo -id "$window")
    [ "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info"),$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" = "$2" ] &&
        [ "$(sed -n 's/^ *Width: *//p' <<<"$info")x$(sed -n 's/^ *Height: *//p' <<<"$info")" = "$3" ] &&
        grep -q 'Map State: IsViewable' <<<"$info" &&
        ! xprop -id "$window" _NET_WM_STATE | grep -qE 'FULLSCREEN|MAXIMIZED|HIDDEN'
}

# The X11 steps: by EWMH requests and xdotool, the manager waited on by a
# keep-above request.
x11_request() { request_of_window "$@"; }
x11_caught_up() { manager_caught_up "$1"; }
x11_in_place() { shown_in_place "$@"; }
x11_state() {
    echo "$(xwininfo -id "$1" | grep -E 'Absolute|Width|Height|Map State' | tr -s ' \n' ' ')," \
        "$(xprop -id "$1" _NET_WM_STATE)"
}

# Whether the sequence $2... is left out where $1 names steps the desktop
# lacks: a word STEP leaves out every sequence with that step; STEP/UNDO one
# where the window is left in STEP's state with no UNDO after it, a state
# the window cannot leave by itself there.
sequence_left_out() {
    local word step undo taken i
    local -a steps=("${@:2}")
    for word in $1; do
        step=${word%%/*}
        if [[ "$word" != */* ]]; then
            [[ " ${steps[*]} " != *" $step "* ]] || return 0
            continue
        fi
        undo=${word#*/} taken=false
        for ((i = 0; i < ${#steps[@]}; i++)); do
            [ "${steps[i]}" != "$step" ] || taken=true
            [ "${steps[i]}" != "$undo" ] || taken=false
        done
        ! $taken || return 0
    done
    return 1
}

# Runs every sequence against window $1, which must end each at "x,y" $2 and
# "WxH" $3, under desktop $4 (for the messages), leaving out the sequences
# that sequence_left_out finds for $5. The desktop named by $sequence_steps
# (x11 unless set) takes the steps: ${sequence_steps}_request WINDOW STEP,
# ${sequence_steps}_caught_up WINDOW once the desktop and the window have
# acted on a step, ${sequence_steps}_in_place WINDOW HOME SIZE for the end,
# and ${sequence_steps}_state WINDOW for the messages.
run_fixed_size_sequences() {
    local window=$1 home=$2 size=$3 manager=$4 skip=${5:-} steps_of=${sequence_steps:-x11} step
    local -a steps
    while read -r -a steps; do
        [ ${#steps[@]} -gt 0 ] || continue
        if sequence_left_out "$skip" "${steps[@]}"; then
            echo "left out under $manager: '${steps[*]}'"
            continue
        fi
        ! declare -F "${steps_of}_from_home" >/dev/null || "${steps_of}_from_home" "$window" "$home"
        for step in "${steps[@]}"; do
            "${steps_of}_request" "$window" "$step"
            "${steps_of}_caught_up" "$window" ||
                fail "after $step in '${steps[*]}', $manager did not catch up: $("${steps_of}_state" "$window")"
        done
        wait_for "${steps_of}_in_place" "$window" "$home" "$size" ||
            fail "after '${steps[*]}' under $manager: $("${steps_of}_state" "$window")"
        echo "ok: after '${steps[*]}', $size at $home in the normal state"
    done <<<"$fixed_size_sequences"
}

# Device pixels per window pixel, as QT_SCALE_FACTOR sets it; whole numbers.
scale=${scale:-1}

# Pointer to a palette surface position (inside the 2-pixel border).
point_at_swatch() {
    xdotool mousemove "$((window_x + scale * (2 + $1)))" "$((window_y + scale * (2 + $2)))"
}

# The colour of one screen pixel as "r,g,b"; of one pixel of window $1's own
# image, at $2,$3 inside it.
screen_pixel() {
    window_pixel root "$1" "$2"
}
window_pixel() {
    import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Whether the swatch at a palette surface position shows its white frame on
# the screen; with a window id first, in that window's own image, as the
# program drew it.
swatch_framed() {
    local window=root dx=$window_x dy=$window_y sx sy column row
    [ $# -eq 2 ] || { window=$1 dx=0 dy=0; shift; }
    sx=$1 sy=$2
    column=$(((sx == 0 ? 1 : sx) - 1))
    column=$((column / 16))
    row=$(((sy == 0 ? 1 : sy) - 1))
    row=$((row / 16))
    # The middle of the swatch's left edge line and of its top edge line: each
    # is shared with one neighbour's frame, the two together with no other.
    [ "$(window_pixel "$window" "$((dx + scale * (2 + 16 * column)))" \
        "$((dy + scale * (2 + 16 * row + 8)))")" = "255,255,255" ] &&
        [ "$(window_pixel "$window" "$((dx + scale * (2 + 16 * column + 8)))" \
            "$((dy + scale * (2 + 16 * row)))")" = "255,255,255" ]
}

# Points at a swatch and waits until its white frame is on the screen. The X
# server may hand several motions over at once and Qt then acts on the last
# one only, so a move straight on to the Copy button could overtake this one.
select_swatch() {
    point_at_swatch "$1" "$2"
    wait_for swatch_framed "$1" "$2" || fail "no frame appeared on the swatch at ($1, $2)"
}

point_at_copy() {
    xdotool mousemove "$((window_x + scale * 66))" "$((window_y + scale * 160))"
}

# Whether Copy shows the pointer on it: its hover colour, left of its caption.
copy_hovered() {
    [ "$(screen_pixel "$((window_x + scale * 8))" "$((window_y + scale * 152))")" = "0,136,255" ]
}
copy_not_hovered() {
    ! copy_hovered
}

# Moves the pointer to palette position $1 $2 by way of Copy, and waits until
# the program has taken the move, where a held selection shows no change: a
# move over the palette takes Copy's hover colour away.
move_over_palette() {
    point_at_copy
    wait_for copy_hovered || fail "Copy did not take its hover colour on the way to ($1, $2)"
    point_at_swatch "$1" "$2"
    wait_for copy_not_hovered || fail "the program did not take the pointer's move to ($1, $2)"
}

# Out of the window and straight back onto Copy in one move, $1 times, from
# a swatch each time: a Wayland compositor tells of the leave and the enter
# at once, and Copy must take its hover colour on arrival, with no move
# after it.
jumps_onto_copy() {
    local round
    for round in $(seq "$1"); do
        select_swatch 70 40
        xdotool mousemove 1023 767 mousemove "$((window_x + 66))" "$((window_y + 160))"
        wait_for copy_hovered || fail "round $round: Copy did not take its hover colour on arrival"
    done
}

# Moves the pointer to $1 $2, off the program's window, and waits until the
# program has heard it go. A compositor that follows the pointer of the X
# server it runs in may take in several of its moves at once, and the next
# move onto the window would then be one within it rather than an arrival.
# The program's Wayland log tells where pointer_log names one; else its X
# server does, through x11_probe ($PROBE, with x11_env for the environment
# that reaches that server; on the X server of the pointer itself the
# crossing is made before xdotool returns).
pointer_away() {
    xdotool mousemove "$1" "$2"
    if [ -n "${pointer_log:-}" ]; then
        wait_for wayland_pointer_out "$pointer_log" ||
            fail "the program never heard the pointer leave: $(grep -E 'wl_pointer[@#][0-9]+\.(enter|leave)' "$pointer_log" | tail -n 2)"
    else
        wait_for env "${x11_env[@]}" "${PROBE:?pointer_away needs x11_probe as PROBE}" pointer-out \
            "$swatchling_window" ||
            fail "the X server still has the pointer on the window"
    fi
}

# The colours of a row of screen pixels, one "r,g,b" a line.
screen_row() {
    local x=$1 y=$2 width=$3
    import -window root -crop "${width}x1+$x+$y" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
