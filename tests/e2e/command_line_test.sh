#!/usr/bin/env bash
# --help and --version answer on standard output with status 0, an unknown
# option in two lines on standard error with status 2, and none of them opens
# a window or touches a display: they run with no X display and a Wayland
# socket that notes every connection made to it.
SWATCHLING=${1:?usage: command_line_test.sh path/to/swatchling path/to/changelog}
CHANGELOG=${2:?usage: command_line_test.sh path/to/swatchling path/to/changelog}
source "$(dirname "$0")/harness.sh"
runtime=$XDG_RUNTIME_DIR

# A Wayland socket that answers nothing and writes a line for each client.
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(8)
print("listening", flush=True)
clients = []
while True:
    client, _ = server.accept()
    clients.append(client)
    with open(sys.argv[2], "a") as log:
        log.write("connected\n")
' "$runtime/wayland-probe" "$runtime/connections" >"$work_dir/probe.log" &
started_pids+=($!)
wait_for grep -qx listening "$work_dir/probe.log" || fail "the probe socket did not appear"

# Runs Swatchling with the given arguments and nothing but the probe for a
# display; sets status, and leaves its output in out and err.
run() {
    status=0
    env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-probe \
        timeout 10 "$SWATCHLING" "$@" >"$runtime/out" 2>"$runtime/err" </dev/null || status=$?
}

expect_no_connection() {
    [ ! -s "$runtime/connections" ] || fail "$1: the display was touched"
}

# The latest release in the changelog is the version the program gives.
release=$(sed -n '1s/^swatchling (\([^)]*\)).*/\1/p' "$CHANGELOG")
[ -n "$release" ] || fail "no release in the first line of $CHANGELOG"

for option in --version -v; do
    run "$option"
    [ "$status" -eq 0 ] || fail "$option: exit status $status ($(cat "$runtime/err"))"
    [ "$(cat "$runtime/out")" = "swatchling $release" ] ||
        fail "$option printed '$(cat "$runtime/out")', expected 'swatchling $release'"
    [ ! -s "$runtime/err" ] || fail "$option: printed on standard error: $(cat "$runtime/err")"
    expect_no_connection "$option"
done
echo "ok: --version prints 'swatchling $release'"

for option in --help -h; do
    run "$option"
    [ "$status" -eq 0 ] || fail "$option: exit status $status ($(cat "$runtime/err"))"
    [ "$(head -n1 "$runtime/out")" = "Usage: swatchling [options]" ] ||
        fail "$option: the first line is '$(head -n1 "$runtime/out")'"
    for listed in --version -platform -style -reverse -display; do
        grep -q -- "^  .*$listed" "$runtime/out" || fail "$option: the help does not list $listed"
    done
    [ ! -s "$runtime/err" ] || fail "$option: printed on standard error: $(cat "$runtime/err")"
    expect_no_connection "$option"
done
echo "ok: --help prints the usage and the options"

# Into a full disk: the write error on standard error, and not status 0.
for option in --version --help; do
    status=0
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-probe \
        timeout 10 "$SWATCHLING" "$option" >/dev/full 2>"$runtime/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$option into /dev/full: exit status $status, expected 1"
    [ "$(cat "$runtime/err")" = "swatchling: cannot write to standard output: No space left on device" ] ||
        fail "$option into /dev/full: unexpected message: $(cat "$runtime/err")"
    expect_no_connection "$option into /dev/full"
done
echo "ok: --version and --help into a full disk: status 1, $(cat "$runtime/err")"

# Qt reads the display and the platform only as the next argument.
for option in --display=:5 -platform=xcb; do
    run "$option"
    [ "$status" -eq 2 ] || fail "$option: exit status $status, expected 2"
    grep -q "^swatchling: option '$option': Qt takes the value as the next argument" "$runtime/err" ||
        fail "$option: unexpected message: $(cat "$runtime/err")"
    expect_no_connection "$option"
done
echo "ok: --display=:5 and -platform=xcb refused with status 2"

for arguments in "--frobnicate" "-platform offscreen --frobnicate"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run $arguments
    [ "$status" -eq 2 ] || fail "$arguments: exit status $status, expected 2"
    [ ! -s "$runtime/out" ] || fail "$arguments: printed on standard output: $(cat "$runtime/out")"
    [ "$(sed -n 1p "$runtime/err")" = "swatchling: unknown option '--frobnicate'" ] &&
        [ "$(sed -n 2p "$runtime/err")" = "Try 'swatchling --help' for more information." ] &&
        [ "$(wc -l <"$runtime/err")" -eq 2 ] ||
        fail "$arguments: unexpected message: $(cat "$runtime/err")"
    expect_no_connection "$arguments"
done
echo "ok: an unknown option is refused with status 2"

# The probe sees a program that does open its window: the toolkit connects
# to the socket and waits for an answer that never comes.
env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-probe \
    timeout 10 "$SWATCHLING" -platform wayland >/dev/null 2>&1 </dev/null &
window_pid=$!
started_pids+=($window_pid)
wait_for test -s "$runtime/connections" ||
    fail "the probe saw no connection from a program opening its window"
kill "$window_pid" 2>/dev/null || true
wait "$window_pid" 2>/dev/null || true
echo "ok: the probe notes a program that opens its window"
