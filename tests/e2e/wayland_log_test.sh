#!/usr/bin/env bash
# The readers of a Wayland client's debug log (WAYLAND_DEBUG=1) that the
# Wayland tests wait on, over a small log in each form libwayland has
# printed: where the pointer is, its events since a line, the geometries
# committed, the configures answered. And a wait on a log whose lines they
# cannot read fails, where it would otherwise pass at once and prove nothing.
source "$(dirname "$0")/harness.sh"
harness_use wayland

# One form a line: the stamps of two moments, the mark between interface and
# object id, and the queue's name before each message (or none).
forms='libwayland 1.21|[1234567.890]|[1234568.001]|@|
libwayland 1.21, short count|[  23456.890]|[  23457.001]|@|
libwayland 1.23|[1234567.890]|[1234568.001]|#|{Default Queue} 
libwayland 1.26|[14:00:02.967582]|[14:00:03.001234]|#|{Default Queue} '

# The log of a client that opens its window at 132x172, answers the first
# configure, has the pointer come in and move, and go: $2 lines of it.
client_log() {
    local early=$1 late=$2 at=$3 queue=$4
    cat <<EOF | head -n "$5"
$early $queue -> wl_display${at}1.get_registry(new id wl_registry${at}2)
$early $queue -> xdg_wm_base${at}3.get_xdg_surface(new id xdg_surface${at}20, wl_surface${at}18)
$early $queue xdg_surface${at}20.configure(7)
$early $queue -> xdg_surface${at}20.ack_configure(7)
$early $queue -> xdg_surface${at}20.set_window_geometry(0, 0, 132, 172)
$early $queue -> wl_surface${at}18.frame(new id wl_callback${at}25)
$early $queue -> wl_surface${at}18.commit()
$late $queue wl_callback${at}25.done(1234)
$late $queue wl_pointer${at}12.enter(5, wl_surface${at}18, 10.0, 20.0)
$late $queue wl_pointer${at}12.motion(1234, 11.0, 20.0)
$late $queue wl_pointer${at}12.leave(6, wl_surface${at}18)
EOF
}
log=$work_dir/client.log
while IFS='|' read -r name early late at queue; do
    client_log "$early" "$late" "$at" "$queue" 11 >"$log"
    wayland_log_readable "$log"
    [ "$(committed_geometries "$log")" = "set_window_geometry(0, 0, 132, 172)" ] ||
        fail "$name: committed: $(committed_geometries "$log")"
    configures_answered "$log" || fail "$name: the configure answered is not read"
    frame_done_since "$log" 1 || fail "$name: the frame done is not read"
    wayland_pointer_out "$log" || fail "$name: the pointer's leave is not read"
    ! wayland_pointer_in "$log" || fail "$name: the pointer is read as in after its leave"
    wayland_pointer_event_since "$log" motion 9 || fail "$name: the motion is not read"
    ! wayland_pointer_event_since "$log" motion 10 || fail "$name: a motion read after the last one"

    client_log "$early" "$late" "$at" "$queue" 10 >"$log"
    wayland_pointer_in "$log" || fail "$name: the pointer's enter is not read"
    ! wayland_pointer_out "$log" || fail "$name: the pointer is read as out after its enter"

    # Nothing after the registry: out, since it never came in.
    client_log "$early" "$late" "$at" "$queue" 1 >"$log"
    wayland_pointer_out "$log" || fail "$name: the pointer is not read as out before it came"
    echo "ok: $name: pointer, events, geometries and configures read"
done <<<"$forms"

# A maximise left where the window is: drawn at the configured size, asked
# to leave, back at its own size once the compositor answers; read from its
# first lines on (maximised from line 7, answered from line 13).
cat >"$work_dir/whole.log" <<'EOF'
[1.0]  -> wl_display@1.get_registry(new id wl_registry@2)
[1.0]  -> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@20, wl_surface@18)
[1.0] xdg_surface@20.configure(7)
[1.0]  -> xdg_surface@20.ack_configure(7)
[1.0]  -> xdg_surface@20.set_window_geometry(0, 0, 138, 205)
[1.0]  -> wl_surface@18.commit()
[2.0] xdg_toplevel@21.configure(1024, 736, array[4])
[2.0] xdg_surface@20.configure(8)
[2.0]  -> xdg_surface@20.ack_configure(8)
[2.0]  -> xdg_surface@20.set_window_geometry(0, 0, 1024, 736)
[2.0]  -> wl_surface@18.commit()
[2.0]  -> xdg_toplevel@21.unset_maximized()
[2.0] xdg_toplevel@21.configure(0, 0, array[0])
[2.0] xdg_surface@20.configure(9)
[2.0]  -> xdg_surface@20.ack_configure(9)
[2.0]  -> xdg_surface@20.set_window_geometry(0, 0, 138, 205)
[2.0]  -> wl_surface@18.commit()
EOF
# Lines read, whether back at its size, whether configured at a size after line 6.
while read -r lines expected; do
    head -n "$lines" "$work_dir/whole.log" >"$log"
    back=no configured=no
    ! back_at_its_size "$log" || back=yes
    ! configured_at_a_size_since "$log" 6 || configured=yes
    [ "$back $configured" = "$expected" ] ||
        fail "$lines lines: back at its size, configured at a size: $back $configured, not $expected"
done <<<'6 yes no
11 no yes
15 no yes
16 no yes
17 yes yes'
[ "$(committed_geometries_in_order "$work_dir/whole.log" | tr '\n' ' ')" = \
    "set_window_geometry(0, 0, 138, 205) set_window_geometry(0, 0, 1024, 736) set_window_geometry(0, 0, 138, 205) " ] ||
    fail "committed in order: $(committed_geometries_in_order "$work_dir/whole.log" | tr '\n' ' ')"
! configured_at_a_size_since "$work_dir/whole.log" 7 || fail "a configure at a size read after the last one"
echo "ok: a maximise left in place: the state's size seen, the window back at its size once drawn so"

# Lines in a form the readers cannot read (no registry request, or a stamp
# unlike the registry's): every wait on them fails, after the wait's time.
unreadable_logs='no stamp|wl_display@1.get_registry(new id wl_registry@2)
no stamp|wl_pointer@12.leave(6, wl_surface@18)
a stamp unlike the registry request'"'"'s|[1234567.890]  -> wl_display@1.get_registry(new id wl_registry@2)
a stamp unlike the registry request'"'"'s|<14:00:03.001234> wl_pointer@12.leave(6, wl_surface@18)'
for name in "no stamp" "a stamp unlike the registry request's"; do
    grep -F "$name|" <<<"$unreadable_logs" | cut -d'|' -f2- >"$log"
    ! wait_up_to 0.2 wayland_pointer_out "$log" || fail "$name: the wait for the pointer to leave passed"
    ! wait_up_to 0.2 wayland_pointer_in "$log" || fail "$name: the wait for the pointer to come passed"
    ! wayland_pointer_event_since "$log" leave 0 || fail "$name: a leave read"
    echo "ok: $name: every wait on the pointer fails"
done
echo "wayland log: all checks passed"
