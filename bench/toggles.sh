#!/usr/bin/env bash
# Full-screen and maximise toggles in a row, under load, on the Wayland
# desktops where the program runs natively: KWin (its frame), weston with no
# X server (Qt's title bar) and sway (its frame), each in a private Xvfb.
# Each toggle asks the compositor, from its side, for full screen and then
# for maximise (sway has no maximised state: full screen alone), as the
# person asks it through the compositor; after each request, once the
# compositor and the program have acted on it, the window must be back at
# its size and at its place: KWin's and sway's frame and the palette where
# they opened (both centre it), weston's where weston placed the window first.
#
#   bench/toggles.sh [--load N] [--shots DIR] [--keep DIR] SWATCHLING [TOGGLES] [DESKTOP...]
#     TOGGLES      toggles in a row on each desktop (default 20)
#     DESKTOP      kwin, weston, sway (default all three, in that order)
#     --load N     busy loops beside the compositor and the program, on the
#                  cores this script may run on (default: as many as those
#                  cores; 0 for none). Run it under taskset to choose them.
#     --shots DIR  keeps a screenshot of the screen after each desktop's loop
#     --keep DIR   keeps the logs and the screen of each request that left
#                  the window elsewhere
#
# Prints, for each desktop, "N of TOGGLES in place" (a toggle is in place
# when the window came back at its size and place after each of its
# requests), the requests the program answered by showing its window anew,
# where and at what size the window was after each one that left it
# elsewhere, and the load average at the end. The waits are the tests'
# waits on conditions; every process started here, the busy loops too, is
# ended at the end.
set -euo pipefail
usage="usage: toggles.sh [--load N] [--shots DIR] [--keep DIR] swatchling [toggles] [kwin|weston|sway...]"
load=$(nproc)
shots=""
keep=""
while [ $# -gt 0 ]; do
    case $1 in
        --load) load=$2; shift 2 ;;
        --shots) shots=$(realpath "$2"); mkdir -p "$shots"; shift 2 ;;
        --keep) keep=$(realpath "$2"); mkdir -p "$keep"; shift 2 ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) break ;;
    esac
done
SWATCHLING=$(realpath "${1:?$usage}")
toggles=${2:-20}
desktops=("${@:3}")
[ ${#desktops[@]} -gt 0 ] || desktops=(kwin weston sway)
source "$(dirname "$0")/../tests/e2e/harness.sh"
harness_use x11 wayland desktops/kwin desktops/weston desktops/sway

start_xvfb 1100x850x24
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
start_session_bus

# The load: busy loops, each in a session of its own, ended with the rest.
for ((n = 0; n < load; n++)); do
    setsid bash -c 'while :; do :; done' &
    started_pids+=($!)
done

log=$work_dir/swatchling.log
size=132x172

# Starts the program natively on the compositor's socket $socket, its
# Wayland log in $log, and waits for its palette.
launch_native() {
    xdotool mousemove 0 0
    env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
        WAYLAND_DEBUG=1 "$SWATCHLING" >"$log" 2>&1 &
    swatchling_pid=$!
    started_pids+=($swatchling_pid)
    wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$log")"
}

# Each desktop's steps: ${desktop}_start, then for a request
# ${desktop}_request PID KIND, ${desktop}_caught_up PID (the compositor and
# the program have acted on it) and ${desktop}_state PID, as the fixed-size
# sequences take them; ${desktop}_at_size PID SIZE, at its size in the normal
# state where the compositor tells, the palette found on the screen
# (window_x, window_y); ${desktop}_kinds, the requests of a toggle.
kwin_start() {
    start_kwin_wayland
    launch_native
    read_kwin_state
    kwin_frame=$(cut -d' ' -f4-5 <<<"$kwin_state")
}
kwin_kinds="full max"

weston_start() {
    start_weston_in_xvfb
    launch_native
    weston_geometry=$(newest_geometry "$log")
}
weston_kinds="full max"

sway_start() {
    start_sway
    SWATCHLING=$(sway_client_program "$SWATCHLING") WAYLAND_DEBUG=1 start_swatchling_on_sway
}
sway_at_size() { sway_in_place "$1" "" "$2"; }
sway_kinds="full"

palette_at() { find_palette && [ "$window_x,$window_y" = "$1" ]; }
# Whether the program has made more toplevels than $1.
shown_anew_since() { [ "$(toplevels_made "$log")" -gt "$1" ]; }

measure() {
    local desktop=$1 home toggle kind before in_place shown elsewhere=() placed=0 all_in_place
    local -A asked=() anew=() sized=() right=()
    "${desktop}_start"
    home="$window_x,$window_y"
    for ((toggle = 1; toggle <= toggles; toggle++)); do
        all_in_place=true
        for kind in ${!desktop_kinds}; do
            in_place=true
            before=$(toplevels_made "$log")
            asked[$kind]=$((${asked[$kind]:-0} + 1))
            "${desktop}_request" "$swatchling_pid" "$kind"
            # A state the compositor grants, the program leaves by showing its
            # window anew; one it refuses (KWin refuses maximise to a window of
            # a fixed size) leaves nothing to wait for but the compositor.
            wait_up_to 3 shown_anew_since "$before" || true
            "${desktop}_caught_up" "$swatchling_pid" ||
                fail "$desktop did not catch up after $kind (toggle $toggle): $("${desktop}_state" "$swatchling_pid")"
            # At its size first; then at its place, which a compositor that
            # moves the window may take a moment more to show.
            if wait_for "${desktop}_at_size" "$swatchling_pid" "$size"; then
                sized[$kind]=$((${sized[$kind]:-0} + 1))
            else
                in_place=false
            fi
            shown=false
            if shown_anew_since "$before"; then
                shown=true
                anew[$kind]=$((${anew[$kind]:-0} + 1))
            fi
            if $in_place && wait_up_to 2 palette_at "$home"; then
                right[$kind]=$((${right[$kind]:-0} + 1))
            else
                in_place=false
                elsewhere+=("toggle $toggle, $kind (shown anew: $shown): $("${desktop}_state" "$swatchling_pid")")
                keep_toggle "$desktop-$toggle-$kind"
            fi
            $in_place || all_in_place=false
            kill -0 "$swatchling_pid" || fail "the program ended after $kind (toggle $toggle): $(tail -n 3 "$log")"
        done
        ! $all_in_place || placed=$((placed + 1))
    done
    [ -z "$shots" ] || import -window root "$shots/$desktop-after-$toggles-toggles.png"
    echo "$desktop: $placed of $toggles in place"
    for kind in ${!desktop_kinds}; do
        echo "  $kind: ${asked[$kind]} asked, ${anew[$kind]:-0} shown anew," \
            "${sized[$kind]:-0} back at $size, ${right[$kind]:-0} of them at $home"
    done
    [ ${#elsewhere[@]} -gt 0 ] || elsewhere=(none)
    printf '  elsewhere: %s\n' "${elsewhere[@]}"
    echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) ($load busy loops on $(nproc) cores)"
}
keep_toggle() {
    [ -n "$keep" ] || return 0
    mkdir -p "$keep/$1"
    cp "$work_dir"/*.log "$keep/$1/"
    import -window root "$keep/$1/screen.png"
}

for desktop in "${desktops[@]}"; do
    case $desktop in
        kwin | weston | sway) ;;
        *) fail "no such desktop: $desktop ($usage)" ;;
    esac
    desktop_kinds=${desktop}_kinds
    from=${#started_pids[@]}
    measure "$desktop"
    end_started "$from"
done
