#!/usr/bin/env bash
# The program's answers to its command line as a Windows user meets them.
# Started where its output goes nowhere, as from the Start menu, Explorer
# or a console (a windowed program has none): --version, --help and a bad
# option show their text in a message box titled Swatchling, read here from
# the window, and the program ends with status 0, 0 and 2 once it is
# closed. With the output sent into a pipe, or from cmd to a file, it
# writes there instead, with the same statuses, and shows no box.
set -euo pipefail
usage="usage: wine_messages_test.sh swatchling-VERSION-win64.zip path/to/win32_probe.exe path/to/changelog"
zip=${1:?$usage} probe=${2:?$usage} changelog=${3:?$usage}
source "$(dirname "$0")/wine_session.sh"

release=$(sed -n '1s/^swatchling (\([^)]*\)).*/\1/p' "$changelog")
[ -n "$release" ] || fail "no release in the first line of $changelog"
unpack_zip "$zip"
start_xvfb
make_wine_prefix "$work_dir/wine"

read_message_box() {
    "$wine" "$probe" messagebox Swatchling >"$work_dir/box.crlf" 2>/dev/null
}

# Runs the program with the arguments given, through Wine's start, which
# hands it no standard streams; sets text to the message box's text, which
# it closes, and status to the program's exit status.
answer_in_box() {
    local pid
    "$wine" start /wait /unix "$exe" "$@" >"$work_dir/start.log" 2>&1 &
    pid=$!
    started_pids+=($pid)
    wait_for read_message_box || fail "$*: no message box: $(cat "$work_dir/start.log")"
    text=$(tr -d '\r' <"$work_dir/box.crlf")
    status=0
    wait "$pid" || status=$?
}

answer_in_box --version
[ "$status" -eq 0 ] && [ "$text" = "swatchling $release" ] ||
    fail "--version: status $status, the box says '$text'"
echo "ok: --version shows 'swatchling $release' in a message box, then status 0"

answer_in_box --help
[ "$status" -eq 0 ] && [ "$(head -n1 <<<"$text")" = "Usage: swatchling [options]" ] &&
    grep -q -- '--version' <<<"$text" ||
    fail "--help: status $status, the box says '$text'"
echo "ok: --help shows the usage in a message box, then status 0"

answer_in_box --frobnicate
[ "$status" -eq 2 ] && [ "$text" = "swatchling: unknown option '--frobnicate'
Try 'swatchling --help' for more information." ] ||
    fail "--frobnicate: status $status, the box says '$text'"
echo "ok: an unknown option is named in a message box, then status 2"

# Into a pipe: the text comes down it.
status=0
piped=$(timeout 60 "$wine" "$exe" --version 2>/dev/null </dev/null | tr -d '\r') || status=$?
[ "$status" -eq 0 ] && [ "$piped" = "swatchling $release" ] ||
    fail "--version into a pipe: status $status, '$piped' came down it"
echo "ok: --version into a pipe writes 'swatchling $release' there"

# From cmd, with the output sent to a file: the file has the text, and no
# box opens (the program would wait on it, and this on the program).
exe_windows=$(winepath_of "$exe")
out_windows=$(winepath_of "$work_dir")
# Each word an argument of its own, which Wine quotes where it holds a space
# and cmd then reads as typed.
run_in_cmd() {
    status=0
    timeout 60 "$wine" cmd /c "$@" >"$work_dir/cmd.log" 2>&1 </dev/null || status=$?
}
run_in_cmd "$exe_windows" --version '>' "$out_windows\\version.txt"
[ "$status" -eq 0 ] && [ "$(tr -d '\r' <"$work_dir/version.txt")" = "swatchling $release" ] ||
    fail "--version > file from cmd: status $status, the file says '$(cat "$work_dir/version.txt" 2>&1)'"
echo "ok: --version > file from cmd writes 'swatchling $release', then status 0"

run_in_cmd "$exe_windows" --frobnicate '2>' "$out_windows\\error.txt"
[ "$status" -eq 2 ] && [ "$(tr -d '\r' <"$work_dir/error.txt" | head -n1)" = "swatchling: unknown option '--frobnicate'" ] ||
    fail "--frobnicate 2> file from cmd: status $status, the file says '$(cat "$work_dir/error.txt" 2>&1)'"
echo "ok: a bad option from cmd, its error sent to a file: the message there, status 2"
echo "wine messages: all checks passed"
