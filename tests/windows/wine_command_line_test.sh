#!/usr/bin/env bash
# The Windows program from the portable zip answers --help and --version on
# standard output with status 0, and refuses an unknown option with status 2,
# under Wine with no display to open a window on.
set -euo pipefail
zip=${1:?usage: wine_command_line_test.sh swatchling-VERSION-win64.zip path/to/changelog}
changelog=${2:?usage: wine_command_line_test.sh swatchling-VERSION-win64.zip path/to/changelog}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_prefix.sh"

dir=$(mktemp -d)
trap 'end_wine; rm -rf "$dir"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
unzip -q "$zip" -d "$dir/unpacked"
exe=$(find "$dir/unpacked" -name swatchling.exe)
[ -n "$exe" ] || fail "no swatchling.exe in $zip"
unset DISPLAY WAYLAND_DISPLAY
make_wine_prefix "$dir"

# Sets status; the program's output is in out and err, without Wine's
# line ends.
run() {
    status=0
    timeout 60 "$wine" "$exe" "$@" >"$dir/out.crlf" 2>"$dir/err.crlf" </dev/null || status=$?
    tr -d '\r' <"$dir/out.crlf" >"$dir/out"
    tr -d '\r' <"$dir/err.crlf" >"$dir/err"
}

release=$(sed -n '1s/^swatchling (\([^)]*\)).*/\1/p' "$changelog")
[ -n "$release" ] || fail "no release in the first line of $changelog"
run --version
[ "$status" -eq 0 ] && [ "$(cat "$dir/out")" = "swatchling $release" ] ||
    fail "--version: status $status, printed '$(cat "$dir/out")' ($(cat "$dir/err"))"
echo "ok: --version prints 'swatchling $release'"

run --help
[ "$status" -eq 0 ] && [ "$(head -n1 "$dir/out")" = "Usage: swatchling [options]" ] ||
    fail "--help: status $status, printed '$(head -n1 "$dir/out")' ($(cat "$dir/err"))"
echo "ok: --help prints the usage"

run --frobnicate
[ "$status" -eq 2 ] && [ "$(sed -n 1p "$dir/err")" = "swatchling: unknown option '--frobnicate'" ] ||
    fail "--frobnicate: status $status, printed '$(cat "$dir/err")'"
[ ! -s "$dir/out" ] || fail "--frobnicate: printed on standard output: $(cat "$dir/out")"
echo "ok: an unknown option is refused with status 2"
