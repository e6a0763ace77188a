#!/usr/bin/env bash
# Under a Wayland compositor with no X server Swatchling runs as a native
# Wayland client: its window, titled "Swatchling" and named by the
# application id, reaches the compositor and is drawn there. Weston's headless
# backend stands in for the desktop; its protocol log is the compositor's own
# account.
set -euo pipefail
SWATCHLING=${1:?usage: wayland_test.sh path/to/swatchling}
APP_ID=org.swatchling.Swatchling

work_dir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work_dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export XDG_RUNTIME_DIR="$work_dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=swatchling-test-$$

weston --backend=headless-backend.so --use-pixman --width=640 --height=480 \
    --socket="$socket" --idle-time=0 --debug --logger-scopes=log,proto \
    --log="$work_dir/weston.log" >"$work_dir/weston.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(cat "$work_dir/weston.out")"

# A session as a Wayland desktop with ibus sets it up; no platform is forced.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
    QT_IM_MODULE=ibus "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
pids+=($swatchling_pid)

title_seen() { grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Swatchling")' "$work_dir/weston.log"; }
for _ in $(seq 100); do
    title_seen && break
    sleep 0.1
done
title_seen || fail "the compositor never got a window titled Swatchling: $(cat "$work_dir/swatchling.log")"
grep -q "xdg_toplevel[@#][0-9]*\.set_app_id(\"$APP_ID\")" "$work_dir/weston.log" ||
    fail "the window does not carry the application id $APP_ID"
echo "ok: the compositor has the window \"Swatchling\", application id $APP_ID"

# The program takes no text: no input-method plugin is loaded, the ibus the
# session names included; the compositor's own text input is left to serve.
grep -q '/platforms/libqwayland' "/proc/$swatchling_pid/maps" ||
    fail "the Wayland platform plugin is not among the program's mappings"
if grep -q '/platforminputcontexts/' "/proc/$swatchling_pid/maps"; then
    fail "an input context is loaded: $(grep -o '[^/]*inputcontext[^ ]*' "/proc/$swatchling_pid/maps" | sort -u)"
fi
echo "ok: no input method loaded"

# What the compositor shows: the palette's own colours must be on its output.
screenshot_has_palette() {
    rm -f "$work_dir"/wayland-screenshot-*.png
    (cd "$work_dir" && WAYLAND_DISPLAY="$socket" weston-screenshooter >/dev/null 2>&1) || return 1
    local shot colours
    shot=$(ls "$work_dir"/wayland-screenshot-*.png 2>/dev/null | head -n1)
    [ -n "$shot" ] || return 1
    colours=$(convert "$shot" -format %c histogram:info:- 2>/dev/null)
    grep -q -i '#FF0000' <<<"$colours" && grep -q -i '#00C0C0' <<<"$colours" &&
        grep -q -i '#E07000' <<<"$colours"
}
for _ in $(seq 50); do
    screenshot_has_palette && break
    sleep 0.2
done
screenshot_has_palette || fail "the compositor's output does not show the palette"
echo "ok: the compositor's output shows the palette"

# Weston draws no frames; where it runs its X server the program goes
# through that, so Qt's own title bar, whose maximise weston answers with a
# protocol error, never shows. Maximise and full-screen requests through the
# X server leave the window alive and 132x172.
x_socket=swatchling-test-x-$$
# Weston 14 crashes where the X servers' socket folder is missing, as in a
# fresh /tmp before any X server ran; X servers make it so themselves.
mkdir -p -m 1777 /tmp/.X11-unix
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
    --socket="$x_socket" --idle-time=0 --xwayland --debug --logger-scopes=log \
    --log="$work_dir/weston-x.log" >"$work_dir/weston-x.out" 2>&1 &
pids+=($!)
x_display() { grep -so 'listening on display :[0-9]*' "$work_dir/weston-x.log" | grep -o ':[0-9]*$'; }
for _ in $(seq 100); do
    x_display >/dev/null && break
    sleep 0.1
done
xwayland=$(x_display) || fail "weston started no X server: $(tail -n 3 "$work_dir/weston-x.out")"
env -u QT_QPA_PLATFORM DISPLAY="$xwayland" WAYLAND_DISPLAY="$x_socket" XDG_SESSION_TYPE=wayland \
    WAYLAND_DEBUG=1 "$SWATCHLING" >"$work_dir/swatchling-x.log" 2>&1 &
swatchling_pid=$!
pids+=($swatchling_pid)
window=""
for _ in $(seq 100); do
    window=$(DISPLAY=$xwayland xdotool search --all --onlyvisible --pid "$swatchling_pid" --name '^Swatchling$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no Swatchling window on weston's X server: $(cat "$work_dir/swatchling-x.log")"
# An absence proves nothing on a log this test cannot read: the registry
# request first, in either of libwayland's forms (interface@id, interface#id).
grep -q 'wl_display[@#]1\.get_registry(' "$work_dir/swatchling-x.log" ||
    fail "the program's Wayland debug log holds no registry request: $(head -n 3 "$work_dir/swatchling-x.log")"
! grep -q 'xdg_surface[@#][0-9]*\.get_toplevel' "$work_dir/swatchling-x.log" || fail "the program ran on Wayland"
echo "ok: under weston with its X server, the program runs through it"
# Each request in turn: the window goes back to its own size after each.
own_size() {
    [ "$(DISPLAY=$xwayland xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): *//p' |
        tr '\n' x)" = 132x172x ]
}
for request in maximized_vert,maximized_horz fullscreen; do
    DISPLAY=$xwayland wmctrl -i -r "$window" -b "add,$request"
    sleep 0.3
    for _ in $(seq 50); do
        own_size && break
        sleep 0.1
    done
    kill -0 "$swatchling_pid" || fail "Swatchling died: $(tail -n 3 "$work_dir/swatchling-x.log")"
    own_size || fail "after the request $request the window is $(DISPLAY=$xwayland xwininfo -id \
        "$window" | sed -n 's/^ *\(Width\|Height\): *//p' | tr '\n' ' ')"
done
echo "ok: maximise and full-screen requests leave it alive, 132x172"
echo "wayland: all checks passed"
