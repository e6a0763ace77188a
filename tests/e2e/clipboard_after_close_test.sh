#!/usr/bin/env bash
# The copied text outlives the program on a desktop: after a close through
# the desktop, and after SIGTERM, another client pastes it. Where nothing
# else keeps the clipboard, what stays behind is one small process, which
# ends once another client copies; on X11 it outlives careless requests, and
# serves the display the window was on (-display), whatever DISPLAY names.
# Where a clipboard manager runs
# (xfsettingsd here, without a desktop around it), nothing stays behind.
# KWin runs without Klipper, its clipboard manager; GNOME's mutter keeps a
# copy itself, of its X server's clipboard too, and nothing stays behind
# there either, and so does weston through its X server. Its socket in
# WAYLAND_DISPLAY does not keep the text of a window on another X server
# (mutter-beside).
#   clipboard_after_close_test.sh swatchling x11_probe DESKTOP hung_close_display.so screen_cast_shot
usage="usage: clipboard_after_close_test.sh swatchling x11_probe desktop hung_close_display.so screen_cast_shot"
SWATCHLING=${1:?$usage}
PROBE=${2:?$usage}
desktop=${3:?$usage}
HUNG_CLOSE_DISPLAY=${4:?$usage}
SCREEN_CAST_SHOT=${5:?$usage}
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland clipboard desktops/mutter desktops/sway desktops/kwin desktops/weston

# desktop | window system | what keeps the text once the program has ended
desktops="
none            | x11      | helper
openbox         | x11      | helper
i3              | x11      | helper
xfsettingsd     | x11      | manager
mutter-beside   | x11      | helper
sway            | wayland  | helper
kwin            | wayland  | helper
mutter          | wayland  | compositor
mutter-xwayland | xwayland | compositor
weston-xwayland | xwayland | compositor
"
row=$(awk -F'|' -v d="$desktop" '{ name = $1; gsub(/ /, "", name) } name == d' <<<"$desktops")
[ -n "$row" ] || fail "no such desktop in the table: $desktop"
IFS='|' read -r _ system keeper <<<"$row"
system=$(xargs <<<"$system")
keeper=$(xargs <<<"$keeper")
[ "$desktop" != sway ] || SWATCHLING=$(sway_client_program "$SWATCHLING")

# Every process the program starts carries this mark in its environment:
# what stayed behind is found by it, and ended with the test. The program is
# started through a launcher that sets it; another one also leaves the
# keepers out of reach: wl-copy off the PATH, and a copy of the program
# alone, with no keeper of its own beside it.
SWATCHLING_TEST_RUN="clipboard-$$-$RANDOM"
launcher() {
    printf '#!/bin/sh\nexport SWATCHLING_TEST_RUN=%s\n%sexec %q "$@"\n' \
        "$SWATCHLING_TEST_RUN" "$2" "${3:-$SWATCHLING}" >"$work_dir/$1"
    chmod 755 "$work_dir/$1"
    echo "$work_dir/$1"
}
with_tools=$(launcher swatchling "")
mkdir -p "$work_dir/alone"
cp "$SWATCHLING" "$work_dir/alone/"
without_tools=$(launcher swatchling-without-tools "PATH=/nonexistent " \
    "$work_dir/alone/$(basename "$SWATCHLING")")
# The same, with a display clean-up that never returns; where the program
# may run as another user (sway's), from files that user can read.
mkdir -p -m 755 "$work_dir/lib"
cp "$HUNG_CLOSE_DISPLAY" "$work_dir/lib/"
without_tools_hung=$(launcher swatchling-without-tools-hung \
    "PATH=/nonexistent LD_PRELOAD=$work_dir/lib/$(basename "$HUNG_CLOSE_DISPLAY") ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0 " \
    "$work_dir/alone/$(basename "$SWATCHLING")")
mark="SWATCHLING_TEST_RUN=$SWATCHLING_TEST_RUN"
trap 'say_why_it_ended; end_left_behind "$mark"; cleanup' EXIT
ours_left() { left_behind "$mark" "${swatchling_pid:-}"; }
count_left() { [ "$(ours_left | wc -l)" -eq "$1" ]; }

if [ "$system" = x11 ]; then
    start_xvfb
    server_pid=$xvfb_pid
else
    start_xvfb 1100x850x24
fi
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

xwayland=() # mutter's X server, for a program run through it
clipboard_manager_runs() { [ "$("$PROBE" owner CLIPBOARD_MANAGER)" != 0 ]; }
start_desktop() {
    # A session bus, as a desktop session has: the program's own D-Bus
    # connection would otherwise start one that outlives it.
    [ "$system" != x11 ] || start_session_bus
    case $desktop in
    none) ;;
    openbox | i3)
        mkdir -p "$XDG_CONFIG_HOME/i3"
        echo "font pango:DejaVu Sans 9" >"$XDG_CONFIG_HOME/i3/config"
        setsid "$desktop" >"$work_dir/desktop.log" 2>&1 &
        started_pids+=($!)
        wait_for manager_up || fail "$desktop did not come up: $(tail -n 5 "$work_dir/desktop.log")"
        ;;
    xfsettingsd)
        setsid xfsettingsd --no-daemon >"$work_dir/desktop.log" 2>&1 &
        manager_pid=$!
        started_pids+=($manager_pid)
        wait_for clipboard_manager_runs ||
            fail "no clipboard manager came up: $(cat "$work_dir/desktop.log")"
        ;;
    sway) start_sway ;;
    mutter*)
        [ "$system" = x11 ] || start_session_bus
        runtime=$XDG_RUNTIME_DIR
        socket=swatchling-mutter-$$
        x11_server=(--no-x11) mutter_env=()
        [ "$system" != xwayland ] || { x11_server=() mutter_env=("${mutter_x_env[@]}"); }
        start_mutter "$socket" desktop.log "${x11_server[@]}"
        [ "$mutter_session" = nested ] || [ "$desktop" = mutter-beside ] || start_mutter_screen
        # The window opens on the Xvfb, with mutter's socket in the
        # environment all the same.
        [ "$desktop" != mutter-beside ] || export WAYLAND_DISPLAY=$socket
        if [ "$system" = xwayland ]; then
            xwayland_display() { grep -o 'Using public X11 display :[0-9]*' "$work_dir/desktop.log" | grep -o ':[0-9]*$'; }
            wait_for xwayland_display >/dev/null || fail "mutter started no X server"
            xwayland=(DISPLAY="$(xwayland_display)"
                XAUTHORITY="$(ls "$runtime"/.mutter-Xwaylandauth.* | head -n1)")
            # mutter starts its X server when the first X client connects:
            # that start is the server's, and is waited for before the
            # program's own.
            xwayland_answers() { env "${xwayland[@]}" timeout 5 xdpyinfo >/dev/null 2>&1; }
            wait_for xwayland_answers || fail "mutter's X server ${xwayland[0]#DISPLAY=} does not answer"
        fi
        ;;
    kwin)
        start_session_bus
        runtime=$XDG_RUNTIME_DIR
        start_kwin_wayland
        ;;
    weston-xwayland)
        runtime=$XDG_RUNTIME_DIR
        start_weston_xwayland_in_xvfb
        xwayland=(DISPLAY="$xwayland_display")
        ;;
    esac
}

# The program, with its log, and its window found: swatchling_pid, and the
# pointer helpers' window_x, window_y. On Wayland the log is the program's
# protocol log too, where it hears the pointer come and go (pointer_log).
run_swatchling() {
    local SWATCHLING=$1
    shift
    if [ "$system" = x11 ]; then
        start_swatchling "$@"
        # A manager may move the frame it has just mapped (i3 centres it
        # whole then): the pointer goes where the window is once it is done.
        if [ "$desktop" = openbox ] || [ "$desktop" = i3 ]; then
            manager_caught_up "$swatchling_window" || fail "$desktop did not catch up after the map"
            read_client_geometry
        fi
        return
    fi
    [ "$system" != wayland ] || pointer_log=$work_dir/swatchling.log
    if [ "$desktop" = sway ]; then
        WAYLAND_DEBUG=1 start_swatchling_on_sway
        return
    fi
    xdotool mousemove 0 0
    env -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "${xwayland[@]}" \
        ${pointer_log:+WAYLAND_DEBUG=1} "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
    swatchling_pid=$!
    started_pids+=($swatchling_pid)
    wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
    if [ "$system" = xwayland ]; then
        x11_env=("${xwayland[@]}")
        wait_for swatchling_window_shown || fail "no Swatchling window on $desktop's X server"
        # Weston shows a window it places after the map, and the window
        # closed before it fading out: the palette is looked for until the
        # screen shows it where weston's X server has it (its screen is the
        # Xvfb's, from the same corner).
        if [ "$desktop" = weston-xwayland ]; then
            wait_for palette_where_x_has_it ||
                fail "the palette at $window_x,$window_y, the window at $(x_place)"
        fi
    fi
}

x_place() {
    env "${x11_env[@]}" xwininfo -id "$swatchling_window" |
        sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' , | sed 's/,$//'
}
palette_where_x_has_it() { find_palette && [ "$window_x,$window_y" = "$(x_place)" ]; }

paste() {
    if [ "$system" = x11 ]; then
        clipboard
    else
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket timeout 5 wl-paste -n 2>/dev/null ||
            echo "<no clipboard>"
    fi
}
pastes() { [ "$(paste)" = "$1" ]; }

close_through_desktop() {
    case $desktop in
    none | xfsettingsd | mutter-beside) "$PROBE" close "$swatchling_window" ;; # as a manager asks
    weston-xwayland) env "${x11_env[@]}" "$PROBE" close "$swatchling_window" ;; # as its frame asks
    openbox) wmctrl -i -c "$swatchling_window" ;;
    i3) i3-msg -q "[id=$swatchling_window] kill" ;;
    sway) swaymsg -q '[app_id="org.swatchling.Swatchling"] kill' ;;
    kwin)
        # The close button of KWin's frame, right of the title, above the
        # palette's right end, clicked once KWin shows the pointer on it.
        local button_x=$((window_x + 114)) button_y=$((window_y - 19)) unhovered
        unhovered=$(screen_pixel "$button_x" "$button_y")
        xdotool mousemove "$button_x" "$button_y"
        xdotool mousemove_relative 1 0
        button_hovered() { [ "$(screen_pixel "$button_x" "$button_y")" != "$unhovered" ]; }
        wait_for button_hovered || fail "KWin's close button did not show the pointer on it"
        xdotool click 1
        ;;
    esac
}

# Another program copies, and keeps serving its text.
copy_elsewhere() {
    if [ "$system" = x11 ]; then
        set_clipboard "$1"
    else
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket wl-copy --foreground "$1" &
        started_pids+=($!)
    fi
}

# Clicks Copy once it shows the pointer on it. The pointer comes from outside
# the window: a compositor may tell of a jump within the window not at all,
# and of one into it by the arrival alone. Under weston's X server it comes
# from the swatch instead: a jump from outside onto Copy left weston 16's
# pointer on its frame, where the click went (the frame's resize cursor
# shown on Copy), and weston 10 then showed no hover at all.
press_copy() {
    [ "$desktop" = weston-xwayland ] || pointer_away 0 0
    point_at_copy
    wait_for copy_hovered || fail "Copy did not take its hover colour"
    xdotool click 1
}

# Copies a swatch, ends the program as $1 says, and checks that it ended
# cleanly and that the text pastes after it; the program as $5 names it,
# with the arguments after.
copy_then_end() {
    local how=$1 sx=$2 sy=$3 text=$4
    run_swatchling "${5:-$with_tools}" "${@:6}"
    select_swatch "$sx" "$sy"
    press_copy
    wait_for pastes "$text" || fail "copied before the end: '$(paste)', expected '$text'"
    case $how in
    close) close_through_desktop ;;
    SIGTERM) kill -TERM "$swatchling_pid" ;;
    esac
    wait_for_exit "$swatchling_pid" 5 || fail "Swatchling did not end within 5 s of a $how"
    wait "$swatchling_pid" || fail "Swatchling ended by a $how with status $?"
    wait_for pastes "$text" || fail "after a $how: '$(paste)', expected '$text'"
    echo "ok: after a $how through $desktop, $text pastes"
}

start_desktop
if [ "$keeper" = compositor ]; then
    # Qt draws the frame under mutter's own socket, and the end by signal
    # takes the same way out; weston's X server frames the window itself.
    [ "$desktop" != weston-xwayland ] || copy_then_end close 70 40 "rgb<0,0.75,0.75>"
    copy_then_end SIGTERM 40 40 "rgb<0.75,0.75,0>"
    count_left 0 || fail "processes stayed behind where the compositor keeps a copy: $(ours_left)"
    echo "ok: where the compositor keeps a copy, nothing stays behind"
    echo "clipboard after close, $desktop: all checks passed"
    exit 0
fi
if [ "$keeper" = manager ]; then
    copy_then_end close 70 40 "rgb<0,0.75,0.75>"
    count_left 0 || fail "processes stayed behind beside the clipboard manager: $(ours_left)"
    copy_then_end SIGTERM 40 40 "rgb<0.75,0.75,0>"
    count_left 0 || fail "processes stayed behind beside the clipboard manager: $(ours_left)"
    echo "ok: with a clipboard manager, nothing stays behind"

    # A manager slow to take the text (it answers 3 s late, stopped while
    # the program ends): the program gives it the time, and it gets the text.
    run_swatchling "$with_tools"
    select_swatch 20 24
    press_copy
    wait_for pastes "rgb<0.875,0.4375,0>" || fail "copied before the end: '$(paste)'"
    kill -STOP "$manager_pid"
    close_through_desktop
    if wait_for_exit "$swatchling_pid" 3; then
        kill -CONT "$manager_pid"
        fail "Swatchling ended within 3 s, before the stopped clipboard manager took the text"
    fi
    kill -CONT "$manager_pid"
    wait_for_exit "$swatchling_pid" 10 || fail "Swatchling did not end once the manager answered"
    wait "$swatchling_pid" || fail "Swatchling beside a slow manager ended with status $?"
    wait_for pastes "rgb<0.875,0.4375,0>" || fail "the slow manager did not get the text: '$(paste)'"
    echo "ok: a clipboard manager 3 s late still gets the text"
    echo "clipboard after close, $desktop: all checks passed"
    exit 0
fi

copy_then_end close 70 40 "rgb<0,0.75,0.75>"
count_left 1 || fail "not one process stayed behind: $(ours_left)"
first=$(ours_left)

if [ "$system" = x11 ]; then
    # Requests a paste tool that times out makes, and one from before ICCCM 2.
    for _ in 1 2 3; do
        "$PROBE" ask-and-go CLIPBOARD || fail "the probe could not ask and go"
    done
    [ "$("$PROBE" ask-no-property CLIPBOARD)" = "rgb<0,0.75,0.75>" ] ||
        fail "a request with property None got '$("$PROBE" ask-no-property CLIPBOARD)'"
    kill -0 "$first" || fail "the keeper ended on careless requests"
    pastes "rgb<0,0.75,0.75>" || fail "after careless requests: '$(paste)'"
    echo "ok: the keeper outlives requestors that go before the answer, and serves property None"

    # The window on another display than DISPLAY names (a decoy, whose
    # clipboard must stay empty), and with DISPLAY unset.
    real_display=$DISPLAY
    start_xvfb
    decoy_display=$DISPLAY
    export DISPLAY=$real_display
    elsewhere=$(launcher swatchling-elsewhere "DISPLAY=$decoy_display ")
    no_display=$(launcher swatchling-no-display "unset DISPLAY; ")
    copy_then_end close 40 40 "rgb<0.75,0.75,0>" "$elsewhere" -display "$real_display"
    [[ "$(DISPLAY=$decoy_display clipboard)" = "<no clipboard"* ]] ||
        fail "the decoy display's clipboard holds '$(DISPLAY=$decoy_display clipboard)'"
    copy_then_end close 70 40 "rgb<0,0.75,0.75>" "$no_display" -display "$real_display"
    count_left 1 || fail "not one process stayed behind after -display: $(ours_left)"
    first=$(ours_left)
    echo "ok: with -display the keeper serves the window's display, DISPLAY elsewhere or unset"
fi

# How often process $1 has waited of its own accord; whether it has ended,
# or has waited once more since it was $2 and waits in poll for what the
# server owes it.
blocked_count() { sed -n 's/^voluntary_ctxt_switches:\s*//p' "/proc/$1/status" 2>/dev/null; }
ended_or_waiting_on_server() {
    process_ended "$1" || { [ "$(blocked_count "$1")" -gt "$2" ] && grep -q poll "/proc/$1/wchan" 2>/dev/null; }
}

# A second Swatchling takes the clipboard, and the first's helper goes.
copy_then_end close 20 24 "rgb<0.875,0.4375,0>"
# The helper's end takes a moment of its own (under the sanitizers, a leak
# check): waited on, as the second one's is below.
wait_up_to 2 process_ended "$first" || fail "the first Swatchling's helper ($first) is still there 2 s after"
count_left 1 || fail "not one process stayed behind after two: $(ours_left)"
echo "ok: after two Swatchlings, one process stays, serving the second text"

# Waited on by its own process: a look through every process takes long on
# a busy machine.
second=$(ours_left)
if [ "$system" = x11 ]; then
    # A paste asked for just as another client copies: the helper reads the
    # request and the loss of the clipboard together (stopped meanwhile),
    # answers and ends. The server, stopped too, then finds the answer and
    # the helper's hang-up at once; it drops whatever of a connection it has
    # not read when it hangs up, so the helper must not end before the
    # server has carried out its answer.
    kill -STOP "$second"
    timeout 10 xclip -o -selection clipboard >"$work_dir/late-paste" 2>&1 &
    late_paste=$!
    started_pids+=($late_paste)
    resume_fail() { kill -CONT "$server_pid" "$second" 2>/dev/null; fail "$@"; }
    wait_for unread_bytes_at_least "$second" 32 ||
        resume_fail "the paste's request did not reach the stopped helper"
    # A copy alone: the looks of set_clipboard could meet the stopped helper.
    printf '%s' "another program's text" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
    started_pids+=($!)
    wait_for unread_bytes_at_least "$second" 64 ||
        resume_fail "the stopped helper was not told of the other copy"
    kill -STOP "$server_pid"
    blocked_before=$(blocked_count "$second")
    kill -CONT "$second"
    wait_for ended_or_waiting_on_server "$second" "$blocked_before" ||
        resume_fail "the helper neither ended nor waited on the server"
    kill -CONT "$server_pid"
    paste_status=0
    wait "$late_paste" || paste_status=$?
    [ "$paste_status" -eq 0 ] && [ "$(cat "$work_dir/late-paste")" = "rgb<0.875,0.4375,0>" ] ||
        fail "a paste asked for as another client copied got '$(cat "$work_dir/late-paste")', status $paste_status"
    echo "ok: a paste asked for as another client copies is answered"
else
    copy_elsewhere "another program's text"
fi
wait_up_to 2 process_ended "$second" || fail "still there 2 s after another client copied: $second"
count_left 0 || fail "processes stayed behind after another client copied: $(ours_left)"
pastes "another program's text" || fail "after another client copied: '$(paste)'"
echo "ok: another client's copy ends what stayed behind"

# Without the tool, the end is as clean, and says so once. On Wayland, where
# nothing of the text can outlive the program then, a clean-up that would
# hang in the display library does not hold up the end.
tool=swatchling-clipboard-keeper
[ "$system" = x11 ] || tool=wl-copy
if [ "$system" = wayland ]; then
    run_swatchling "$without_tools_hung"
else
    run_swatchling "$without_tools"
fi
select_swatch 70 40
press_copy
wait_for pastes "rgb<0,0.75,0.75>" || fail "copied before the end: '$(paste)'"
close_through_desktop
wait_for_exit "$swatchling_pid" 5 || fail "Swatchling without $tool did not end within 5 s"
wait "$swatchling_pid" || fail "Swatchling without $tool ended with status $?"
[ "$(grep -c "$tool" "$work_dir/swatchling.log")" -eq 1 ] ||
    fail "not one line about $tool: $(cat "$work_dir/swatchling.log")"
echo "ok: without $tool: status 0, and $(grep "$tool" "$work_dir/swatchling.log")"

copy_then_end SIGTERM 40 40 "rgb<0.75,0.75,0>"
count_left 1 || fail "not one process stayed behind after SIGTERM: $(ours_left)"

if [ "$desktop" = none ]; then
    # The keeper alone, byte for byte, in every form it offers: STRING is
    # ISO 8859-1 and not offered beyond it, TEXT then UTF-8; a text that is
    # not UTF-8 never reaches the clipboard.
    keeper=$(dirname "$SWATCHLING")/../libexec/swatchling/swatchling-clipboard-keeper
    bytes() { timeout 5 xclip -o -selection clipboard -t "$1" 2>/dev/null | od -An -tx1 | xargs; }
    # text | target | the bytes served, or "" for a target refused
    forms="
rgb<0.5,\xc3\xa4> | UTF8_STRING | 72 67 62 3c 30 2e 35 2c c3 a4 3e
rgb<0.5,\xc3\xa4> | STRING      | 72 67 62 3c 30 2e 35 2c e4 3e
rgb<0.5,\xc3\xa4> | TEXT        | 72 67 62 3c 30 2e 35 2c e4 3e
\xe2\x82\xac        | STRING      |
\xe2\x82\xac        | TEXT        | e2 82 ac
"
    trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
    owner_changed() { [ "$("$PROBE" owner CLIPBOARD)" != "$1" ]; }
    while IFS='|' read -r text target expected; do
        text=$(trim "$text") target=$(trim "$target") expected=$(trim "$expected")
        [ -n "$target" ] || continue
        owner=$("$PROBE" owner CLIPBOARD)
        printf "$text" | "$keeper" "$DISPLAY" &
        started_pids+=($!)
        wait_for owner_changed "$owner" || fail "the keeper did not take the clipboard for '$text'"
        [ "$(bytes "$target")" = "$expected" ] ||
            fail "'$text' as $target: '$(bytes "$target")', expected '$expected'"
        offered=$(timeout 5 xclip -o -selection clipboard -t TARGETS | xargs)
        if [ -n "$expected" ]; then
            grep -qw "$target" <<<"$offered" || fail "'$text': TARGETS offers no $target: $offered"
        else
            ! grep -qw "$target" <<<"$offered" || fail "'$text': TARGETS offers $target: $offered"
        fi
    done <<<"$forms"
    set_clipboard "another program's text"
    status=0
    printf '\xff\xfe' | "$keeper" "$DISPLAY" || status=$?
    [ "$status" -ne 0 ] || fail "the keeper took a text that is not UTF-8"
    pastes "another program's text" || fail "after a text that is not UTF-8: '$(paste)'"
    echo "ok: the keeper serves UTF8_STRING, STRING and TEXT byte for byte, and no text that is not UTF-8"
fi
echo "clipboard after close, $desktop: all checks passed"
