#!/usr/bin/env bash
# Under a Wayland compositor with no X server Swatchling runs as a native
# Wayland client: its window, titled "Swatchling" and named by the
# application id, reaches the compositor and is drawn there. Weston's headless
# backend stands in for the desktop; its protocol log is the compositor's own
# account.
SWATCHLING=${1:?usage: wayland_test.sh path/to/swatchling}
source "$(dirname "$0")/harness.sh"
harness_use x11 wayland desktops/weston
APP_ID=org.swatchling.Swatchling
socket=swatchling-test-$$

weston --backend=headless-backend.so --use-pixman --width=640 --height=480 \
    --socket="$socket" --idle-time=0 --debug --logger-scopes=log,proto \
    --log="$work_dir/weston.log" >"$work_dir/weston.out" 2>&1 &
started_pids+=($!)
wait_for wayland_answers "$socket" || fail "weston did not start: $(cat "$work_dir/weston.out")"

# A session as a Wayland desktop with ibus sets it up; no platform is forced.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
    QT_IM_MODULE=ibus "$SWATCHLING" >"$work_dir/swatchling.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)

title_seen() { grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Swatchling")' "$work_dir/weston.log"; }
wait_for title_seen || fail "the compositor never got a window titled Swatchling: $(cat "$work_dir/swatchling.log")"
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
wait_for screenshot_has_palette || fail "the compositor's output does not show the palette"
echo "ok: the compositor's output shows the palette"

# Weston draws no frames; where it runs its X server the program goes
# through that, so Qt's own title bar, whose maximise weston answers with a
# protocol error, never shows. Maximise and full-screen requests through the
# X server leave the window alive and 132x172.
x_socket=swatchling-test-x-$$
start_weston_xwayland "$x_socket" weston-x --backend=headless-backend.so
xwayland=$xwayland_display
env -u QT_QPA_PLATFORM DISPLAY="$xwayland" WAYLAND_DISPLAY="$x_socket" XDG_SESSION_TYPE=wayland \
    WAYLAND_DEBUG=1 "$SWATCHLING" >"$work_dir/swatchling-x.log" 2>&1 &
swatchling_pid=$!
started_pids+=($swatchling_pid)
x11_env=(DISPLAY="$xwayland")
wait_for swatchling_window_shown || fail "no Swatchling window on weston's X server: $(cat "$work_dir/swatchling-x.log")"
window=$swatchling_window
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
# Weston's window manager keeps the states it grants in the window's
# property, and the program then asks for the normal state again: a change
# there since the request is weston's answer, and the latest is the state now.
DISPLAY=$xwayland xprop -spy -id "$window" _NET_WM_STATE >"$work_dir/states" 2>&1 &
started_pids+=($!)
wait_for test -s "$work_dir/states" || fail "xprop does not read the window's state"
back_as_it_was() {
    [ "$(wc -l <"$work_dir/states")" -gt "$1" ] &&
        ! tail -n1 "$work_dir/states" | grep -qE 'FULLSCREEN|MAXIMIZED' && own_size
}
for request in maximized_vert,maximized_horz fullscreen; do
    changes=$(wc -l <"$work_dir/states")
    DISPLAY=$xwayland wmctrl -i -r "$window" -b "add,$request"
    wait_for back_as_it_was "$changes" ||
        fail "after the request $request the window is $(DISPLAY=$xwayland xwininfo -id \
            "$window" | sed -n 's/^ *\(Width\|Height\): *//p' | tr '\n' ' ')," \
            "its states $(tail -n +"$((changes + 1))" "$work_dir/states" | tr '\n' ' ')"
    kill -0 "$swatchling_pid" || fail "Swatchling died: $(tail -n 3 "$work_dir/swatchling-x.log")"
done
echo "ok: maximise and full-screen requests leave it alive, 132x172"
echo "wayland: all checks passed"
