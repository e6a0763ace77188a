# The harness of the tests that run the program from outside, on X11 and on
# Wayland: a work folder and runtime folder of the test's own, the report of
# a test that ends by a failing command, and the cleanup of every process
# started here (started_pids), with the processes and waits of lib/. Source
# it; then harness_use the other parts the test drives: x11 (a private Xvfb,
# the program's window, window managers, the screen and the pointer),
# wayland (compositors and clients' logs), clipboard, ibus, and one driver a
# desktop in desktops/ (sway, kwin, mutter). The helpers that start the
# program expect $SWATCHLING to name the executable.

set -euo pipefail

started_pids=()
work_dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$work_dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus unless the test starts one (start_session_bus): never the
# bus of the desktop the tests were started from, and none the toolkit starts
# itself. Given X and no bus address, the toolkit's accessibility bridge has
# D-Bus fork dbus-launch out of the program, threads and all, and allocate in
# the child before it runs it. The sanitizer build's allocator, unlike the C
# library's, is not made safe across a fork: where another thread held its
# lock then, the child waits for ever, and so does the program's start (a
# few times in five thousand starts under load).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work_dir/no-session-bus"

# Sources the parts of the harness named, as "x11" or "desktops/sway", each
# once however many ask for it (a driver asks for what it uses itself). A
# part is sourced inside this function: what it sets at its top level is
# global only as a plain assignment, never through local or declare.
harness_lib=$(realpath "$(dirname "${BASH_SOURCE[0]}")/lib")
harness_used=" "
harness_use() {
    local part
    for part in "$@"; do
        [[ "$harness_used" != *" $part "* ]] || continue
        harness_used+="$part "
        source "$harness_lib/$part.sh"
    done
}
harness_use processes waits

# A test that a failing command ends through set -e says which command, where
# and with what status, instead of ending without a word; the last command
# that failed outside a condition is that one.
set -E
last_failed=""
trap 'last_failed="$BASH_COMMAND (status $?, ${BASH_SOURCE[0]##*/} line $LINENO)"' ERR
say_why_it_ended() {
    local status=$?
    [ "$status" -eq 0 ] || [ -e "$work_dir/said-why" ] || {
        echo "FAIL: ended with status $status by ${last_failed:-no command that failed}" >&2
        keep_what_was_seen
    }
}

# A test that cannot run on the installed desktop says why and ends with the
# status that ctest counts as skipped (SKIP_RETURN_CODE), not as passed.
skip_status=77
skip_test() {
    echo "SKIP: $*"
    exit "$skip_status"
}

# Keeps the test's own status, unless a process it started would not end
# or what is undone once they have ended (cleanup_last, commands) fails.
# cleanup_first names commands that end a process its own way first.
cleanup_first=() cleanup_last=()
cleanup() {
    local ended=true command
    for command in ${cleanup_first[@]+"${cleanup_first[@]}"}; do
        "$command" || ended=false
    done
    end_started 0 || ended=false
    for command in ${cleanup_last[@]+"${cleanup_last[@]}"}; do
        "$command" || ended=false
    done
    rm -rf "$work_dir"
    $ended || exit 1
}
trap 'say_why_it_ended; cleanup' EXIT
