#!/usr/bin/env bash
# Where no display can be reached, Swatchling says so in one line and exits
# with status 1: no abort, no core dump. Qt's own options still work.
set -euo pipefail
SWATCHLING=${1:?usage: no_display_test.sh path/to/swatchling}
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs Swatchling in an environment with no display variables of the
# session, plus the given ones; checks status 1 and one line naming the
# problem and what to do.
expect_one_line_failure() {
    local what=$1 pattern=$2 status=0
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "$@" "$SWATCHLING" >"$runtime/out" 2>"$runtime/err" \
        </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1 ($(cat "$runtime/err"))"
    [ ! -s "$runtime/out" ] || fail "$what: printed on standard output: $(cat "$runtime/out")"
    [ "$(wc -l <"$runtime/err")" -eq 1 ] || fail "$what: not one line: $(cat "$runtime/err")"
    grep -q -E "$pattern" "$runtime/err" || fail "$what: unexpected message: $(cat "$runtime/err")"
    echo "ok: $what: $(cat "$runtime/err")"
}

expect_one_line_failure "no display at all" "^swatchling: no display .*DISPLAY"
unused=1000
while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do
    unused=$((unused + 1))
done
expect_one_line_failure "an X display nobody serves" "^swatchling: cannot connect to the display ':$unused'" \
    DISPLAY=":$unused"
expect_one_line_failure "a Wayland socket that is not there" "^swatchling: cannot connect to the display 'swatchling-none'" \
    WAYLAND_DISPLAY=swatchling-none

# Qt's standard options reach Qt: here the platform and the style. The
# program runs until stopped, which timeout reports as 124.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    timeout 3 "$SWATCHLING" -platform offscreen -style fusion >/dev/null 2>&1 </dev/null || status=$?
[ "$status" -eq 124 ] || fail "with -platform offscreen it ended with status $status instead of running"
echo "ok: Qt's -platform and -style options still work"
