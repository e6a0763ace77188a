#!/usr/bin/env bash
# Ends in a row on the Wayland desktops where the copied text outlives the
# program in wl-copy (sway, KWin): each time the program starts, its window
# is waited for, every other time a swatch is copied, and the window is
# closed as a person closes it, through the compositor. Prints, for each
# desktop, the time of each end from the close request to the process gone
# (longest, median, 90th percentile; with a copy and without), the ends that
# took as long as the program's bound on its end (2 s; 7 s while it still
# owns the clipboard) or ended with another status than 0, and what was left
# behind after the last end.
#   bench/ends.sh SWATCHLING [ENDS] [DESKTOP...]   (200 ends; sway kwin)
# What is left behind is counted by a mark in the environment that every
# process the program starts inherits: the program itself and any helper,
# but for the one wl-copy that serves the last copy (it ends when another
# client copies), must be gone.
usage="usage: ends.sh swatchling [ends] [sway|kwin...]"
SWATCHLING=$(realpath "${1:?$usage}")
ends=${2:-200}
desktops=("${@:3}")
[ ${#desktops[@]} -gt 0 ] || desktops=(sway kwin)
source "$(dirname "$0")/../tests/e2e/harness.sh"
harness_use x11 desktops/sway desktops/kwin

mark="SWATCHLING_BENCH_RUN=ends-$$"
trap 'end_left_behind "$mark"; cleanup' EXIT

start_xvfb 1100x850x24
export HOME="$work_dir/home" XDG_CONFIG_HOME="$work_dir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
start_session_bus

now_us() { echo "${EPOCHREALTIME/./}"; }
texts=("rgb<0,0.75,0.75>" "rgb<0.75,0.75,0>")
pastes() { [ "$(paste)" = "$1" ]; }
# Copies swatch $1 $2, whose text is $3, as a person does.
copy_swatch() {
    select_swatch "$1" "$2"
    xdotool mousemove 0 0
    point_at_copy
    wait_for copy_hovered || fail "Copy did not take its hover colour"
    xdotool click 1
    wait_for pastes "$3" || fail "the copy did not arrive: '$(paste)'"
}

# One desktop: launch, close and paste are its own.
measure() {
    local name=$1 n start end status copied text="" last_text="" pid
    local -a all=() with_copy=() without_copy=() statuses=()
    for ((n = 1; n <= ends; n++)); do
        launch
        copied=$((n % 2))
        if [ "$copied" = 1 ]; then
            text=${texts[$(((n / 2) % 2))]}
            if [ "$text" = "${texts[0]}" ]; then copy_swatch 70 40 "$text"; else copy_swatch 40 40 "$text"; fi
            last_text=$text
        fi
        # A hung end would stop the loop: past twice the longest bound, it
        # is killed (and counted by its status). The watch runs in a session
        # of its own, ended whole with the end.
        setsid bash -c "sleep 15 && kill -KILL $swatchling_pid" &
        pid=$!
        start=$(now_us)
        close_window
        status=0
        wait "$swatchling_pid" || status=$?
        end=$(now_us)
        kill -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # Its process id may be another process's by the end of the loop.
        [ "${started_pids[-1]}" != "$swatchling_pid" ] || unset 'started_pids[-1]'
        after_end
        all+=($(((end - start) / 100)))
        if [ "$copied" = 1 ]; then with_copy+=("${all[-1]}"); else without_copy+=("${all[-1]}"); fi
        [ "$status" = 0 ] || statuses+=("end $n: status $status")
    done
    # What stayed: by command name, the program's own and the helpers.
    local -A left=()
    local proc wl_copies=0 others=0
    for proc in $(left_behind "$mark"); do
        local command
        command=$(cat "/proc/$proc/comm" 2>/dev/null) || continue
        left[$command]=$((${left[$command]:-0} + 1))
        if [ "$command" = wl-copy ]; then wl_copies=$((wl_copies + 1)); else others=$((others + 1)); fi
    done
    local serving=no
    [ "$wl_copies" -ne 1 ] || ! pastes "$last_text" || serving=yes
    local listed=""
    for proc in "${!left[@]}"; do listed+=" $proc ${left[$proc]}"; done
    printf '%s\n' "${all[@]}" >"$work_dir/$name-all"
    printf '%s\n' "${with_copy[@]}" >"$work_dir/$name-copy"
    printf '%s\n' "${without_copy[@]}" >"$work_dir/$name-plain"
    echo "  $name, $ends ends (close request to process gone):"
    for set in all copy plain; do
        sort -n "$work_dir/$name-$set" | awk -v set="$set" '{ v[NR] = $1 }
            END {
                label = set == "all" ? "every end" : set == "copy" ? "after a copy" : "with no copy"
                printf "    %-13s longest %7.1f ms, median %5.1f ms, 90th percentile %5.1f ms (%d ends)\n",
                    label, v[NR] / 10, v[int((NR + 1) / 2)] / 10, v[int(NR * 0.9 + 0.5)] / 10, NR
            }'
    done
    awk '$1 >= 20000 { two++ } $1 >= 70000 { seven++ }
        END { printf "    at the bound: %d ends took 2 s or longer, %d took 7 s or longer\n", two, seven }' \
        "$work_dir/$name-all"
    echo "    statuses other than 0: ${#statuses[@]}${statuses:+ (${statuses[*]})}"
    echo "    processes left: $others of the program's own (marked processes but wl-copy)," \
        "$wl_copies wl-copy (serving the last copy: $serving);${listed:- none at all}"
    end_left_behind "$mark"
}

for desktop in "${desktops[@]}"; do
    case $desktop in
    sway)
        start_sway
        program=$(sway_client_program "$SWATCHLING")
        printf '#!/bin/sh\nexport %s\nexec %q "$@"\n' "$mark" "$program" >"$work_dir/swatchling-sway"
        chmod 755 "$work_dir/swatchling-sway"
        launch() { SWATCHLING=$work_dir/swatchling-sway start_swatchling_on_sway; }
        close_window() { swaymsg -q "[pid=$swatchling_pid] kill"; }
        after_end() { :; }
        paste() { XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket timeout 5 wl-paste -n 2>/dev/null || true; }
        measure "sway (swaymsg kill)"
        ;;
    kwin)
        start_kwin_wayland
        printf '#!/bin/sh\nexport %s\nexec %q "$@"\n' "$mark" "$SWATCHLING" >"$work_dir/swatchling-kwin"
        chmod 755 "$work_dir/swatchling-kwin"
        launch() {
            xdotool mousemove 0 0
            env -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
                "$work_dir/swatchling-kwin" >"$work_dir/swatchling.log" 2>&1 &
            swatchling_pid=$!
            started_pids+=($swatchling_pid)
            wait_for find_palette || fail "the palette never showed: $(tail -n 5 "$work_dir/swatchling.log")"
        }
        # As KWin's close button asks it.
        close_window() { kwin_script "c.closeWindow();"; }
        after_end() { kwin_unload_script; }
        paste() { WAYLAND_DISPLAY=$socket timeout 5 wl-paste -n 2>/dev/null || true; }
        measure "KWin on Wayland (its close)"
        ;;
    *) fail "no such desktop: $desktop ($usage)" ;;
    esac
done
