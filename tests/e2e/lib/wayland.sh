# What the tests read of Wayland: whether a compositor answers on its
# socket, and what a client's log (WAYLAND_DEBUG=1) shows it sent and
# heard: frames done, geometries committed, configures answered, the
# pointer's crossings.

# Whether a Wayland compositor answers on socket $1 (a path, or a name in
# XDG_RUNTIME_DIR): a registry asked for and a sync answered on one
# connection. Its socket file is there before the compositor listens on it,
# and a compositor that listens may not yet read its clients.
wayland_answers() {
    local path=$1
    [[ "$path" == /* ]] || path=$XDG_RUNTIME_DIR/$path
    python3 -c '
import socket, struct, sys
connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.settimeout(2)
connection.connect(sys.argv[1])
# wl_display (object 1): get_registry (opcode 1) as object 2, sync (opcode 0)
# as object 3; the sync is answered with wl_callback.done (opcode 0) once
# every request before it has been.
connection.sendall(struct.pack("<IIIIII", 1, 12 << 16 | 1, 2, 1, 12 << 16 | 0, 3))
received = b""
while True:
    while len(received) >= 8:
        sender, size_opcode = struct.unpack_from("<II", received)
        size = size_opcode >> 16
        if size < 8 or len(received) < size:
            break
        if sender == 3 and size_opcode & 0xFFFF == 0:
            sys.exit(0)
        received = received[size:]
    chunk = connection.recv(4096)
    if not chunk:
        sys.exit(1)
    received += chunk
' "$path" 2>/dev/null
}

# A Wayland client's log (WAYLAND_DEBUG=1) names each object as
# interface@id up to libwayland 1.22 and interface#id from 1.23 on: the
# patterns read both. Each line starts with a stamp, "[1234567.890]" (a
# count of milliseconds) up to 1.25 and "[14:00:02.967582]" (a clock time)
# from 1.26, then the queue's name where there is one ("{Default Queue}").
# The stamp's form is read from the log itself: from the client's first
# request, the registry, every run of digits standing for any. A check that
# a message is absent proves nothing on a log these patterns cannot read, so
# it first needs that request read in that log.
wayland_log_readable() {
    wayland_line_start "$1" >/dev/null ||
        fail "the Wayland debug log $1 holds no registry request in a form this test reads:" \
            "$(head -n 3 "$1")"
}

# The start of a line of the log $1 up to its message, as an extended regular
# expression (a request's message starts with "-> " after it); fails where the
# log holds no registry request yet.
wayland_line_start() {
    local line start
    line=$(grep -m1 -E -e '-> wl_display[@#]1\.get_registry\(' "$1") || return 1
    start="^$(sed -E 's/^(\[[^]]*\]).*/\1/; s/[][\\.*^$()+?{}|]/\\&/g; s/[0-9]+/[0-9]+/g; s/ +/ */g' <<<"$line")"
    start+=' +(\{[^}]*\} +)?'
    grep -qE -e "$start-> wl_display[@#]1\.get_registry\(" <<<"$line" || return 1
    echo "$start"
}

# Whether a Wayland client's log (WAYLAND_DEBUG=1) after line $2 holds a
# frame callback asked for and then done: the compositor has taken the
# drawing it came with, as it answers requests in order.
frame_done_since() {
    tail -n +"$(($2 + 1))" "$1" | awk '
        !id && match($0, /-> wl_surface[@#][0-9]+\.frame\(new id wl_callback[@#][0-9]+\)/) {
            id = substr($0, RSTART, RLENGTH); sub(/.*wl_callback[@#]/, "", id); sub(/\)$/, "", id)
            next
        }
        id && $0 ~ ("wl_callback[@#]" id "\\.done") { found = 1; exit }
        END { exit !found }'
}

# The window geometries a Wayland client's log (WAYLAND_DEBUG=1) shows it
# committed, in order, one line a commit that carried a new one: a geometry
# takes effect with the next commit of its surface, and one the client
# replaced or never committed never reached the screen.
committed_geometries_in_order() {
    awk '
        function id(text) { sub(/^[^@#]*[@#]/, "", text); sub(/[^0-9].*/, "", text); return text }
        match($0, /get_xdg_surface\(new id xdg_surface[@#][0-9]+, wl_surface[@#][0-9]+\)/) {
            call = substr($0, RSTART, RLENGTH)
            surface = call; sub(/^[^,]*, /, "", surface)
            surface_of[id(call)] = id(surface)
            next
        }
        match($0, /-> xdg_surface[@#][0-9]+\.set_window_geometry\([0-9, ]*\)/) {
            call = substr($0, RSTART, RLENGTH)
            geometry = call; sub(/^[^.]*\./, "", geometry)
            pending[surface_of[id(call)]] = geometry
            next
        }
        match($0, /-> wl_surface[@#][0-9]+\.commit\(\)/) {
            surface = id(substr($0, RSTART, RLENGTH))
            if (surface in pending) { print pending[surface]; delete pending[surface] }
        }' "$1"
}
# The same, one of each.
committed_geometries() {
    committed_geometries_in_order "$1" | sort -u
}

# Whether the window a Wayland client's log $1 shows is back at its own
# size (the geometry it committed first) after a larger state, whether it
# left the state where it is or was shown anew: its last geometry committed
# is its own, and it has answered the compositor's last configure.
back_at_its_size() {
    local committed
    committed=$(committed_geometries_in_order "$1")
    [ -n "$committed" ] && [ "$(tail -n1 <<<"$committed")" = "$(head -n1 <<<"$committed")" ] &&
        configures_answered "$1"
}

# Whether a Wayland client's log $1 shows the compositor, after line $2,
# configuring the window at a size: a larger state's, as a toplevel in the
# normal state is configured with no size (or its own, as KWin does).
configured_at_a_size_since() {
    local own
    own=$(committed_geometries_in_order "$1" | head -n1 | sed -E 's/.*\(0, 0, ([0-9]+), ([0-9]+)\)/\1, \2/')
    tail -n +"$(($2 + 1))" "$1" | grep -v -- '->' |
        grep -E 'xdg_toplevel[@#][0-9]+\.configure\([1-9][0-9]*, [1-9][0-9]*,' |
        grep -qvF "configure($own,"
}

# Sets geometries to the window geometries a Wayland client's log $1 shows
# committed, one of each, after Qt's maximise: weston and mutter let a
# maximised window have only the size they configured, and the window may
# draw at that size while maximised (Qt 6.8 and later answer the configure
# at it); otherwise it commits its own size (the one it committed first),
# and it ends at it, whether it left the state where it is or was shown anew.
# Fails the test otherwise.
geometries_after_maximise() {
    local log=$1 own configured others
    own=$(committed_geometries_in_order "$log" | head -n1)
    [ -n "$own" ] || fail "no committed window geometry in the log"
    back_at_its_size "$log" ||
        fail "the window did not end at its own size $own: $(committed_geometries_in_order "$log" | tail -n1)"
    configured=$(grep -v -- '->' "$log" |
        sed -nE 's/.*xdg_toplevel[@#][0-9]+\.configure\(([1-9][0-9]*), ([1-9][0-9]*),.*/set_window_geometry(0, 0, \1, \2)/p')
    others=$(committed_geometries "$log" | grep -vxF -e "$own" -e "${configured:-none}" || true)
    [ -z "$others" ] || fail "the window drew at a size the compositor did not ask for: $others"
    geometries=$own
}

# Whether a Wayland client's log (WAYLAND_DEBUG=1) shows the last configure
# it was sent acknowledged: the client has acted on what the compositor
# asked last.
configures_answered() {
    awk '
        match($0, /xdg_surface[@#][0-9]+\.configure\([0-9]+\)/) && $0 !~ /->/ {
            last = substr($0, RSTART, RLENGTH); sub(/.*configure\(/, "", last); sub(/\)/, "", last)
            acked = 0
        }
        match($0, /-> xdg_surface[@#][0-9]+\.ack_configure\([0-9]+\)/) {
            serial = substr($0, RSTART, RLENGTH); sub(/.*configure\(/, "", serial); sub(/\)/, "", serial)
            if (serial == last) acked = 1
        }
        END { exit !(last != "" && acked) }' "$1"
}

# The pointer's crossings of a Wayland client's surfaces, as its log
# (WAYLAND_DEBUG=1) $1 holds the events it read: whether the last was an
# enter, whether none was (the pointer is out), and whether it holds a
# pointer event $2 (enter, leave, motion) after line $3. On a log whose
# lines they cannot read, each of them is false: one with a crossing that
# does not start as its registry request does is not read at all.
wayland_last_crossing() {
    local start crossing='wl_pointer[@#][0-9]+\.(enter|leave)\('
    start=$(wayland_line_start "$1") || { echo unreadable; return 0; }
    [ "$(grep -cE -e "$start$crossing" "$1")" = "$(grep -cE -e "$crossing" "$1")" ] ||
        { echo unreadable; return 0; }
    grep -E -e "$start$crossing" "$1" | tail -n1 | sed -E "s/.*$crossing.*/\\1/"
}
wayland_pointer_in() {
    [ "$(wayland_last_crossing "$1")" = enter ]
}
wayland_pointer_out() {
    local crossing
    crossing=$(wayland_last_crossing "$1")
    [ "$crossing" != enter ] && [ "$crossing" != unreadable ]
}
wayland_pointer_event_since() {
    local start
    start=$(wayland_line_start "$1") || return 1
    tail -n +"$(($3 + 1))" "$1" | grep -qE -e "${start}wl_pointer[@#][0-9]+\.$2\("
}

# The toplevels a Wayland client's log $1 shows it made: one more each time
# the program shows its window anew.
toplevels_made() {
    grep -c 'xdg_surface[@#][0-9]*\.get_toplevel' "$1" || true
}

# The window geometry a Wayland client's log $1 shows its newest toplevel
# set last.
newest_geometry() {
    local shown_at
    shown_at=$(grep -n 'get_xdg_surface(' "$1" | tail -n1 | cut -d: -f1)
    tail -n +"${shown_at:-1}" "$1" |
        grep -oE -- '-> xdg_surface[@#][0-9]+\.set_window_geometry\([0-9, ]*\)' | tail -n1 |
        sed 's/.*\.set_window_geometry/set_window_geometry/'
}
