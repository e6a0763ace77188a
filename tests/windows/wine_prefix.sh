# Shared by the Windows tests: a private Wine prefix, made for one test and
# ended with it, Wine's server and every program it started included.
# Source it.

wine="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64.sh"
wineserver=/usr/lib/wine/wineserver64

# Points Wine at a prefix in the folder $1. Wine's home is that folder too,
# and its menu builder is off, so nothing of the test reaches the desktop of
# the user who runs it.
use_wine_prefix() {
    mkdir -p "$1/home"
    export WINEPREFIX="$1/prefix" WINEDEBUG=-all HOME="$1/home"
    export WINEDLLOVERRIDES="winemenubuilder.exe=d"
    # Wine 8's clipboard thread now and then leaves a paste unanswered until
    # the next request comes, and then answers both at once: a look gives up
    # after two seconds, and the next look brings the answer.
    export SWATCHLING_CLIPBOARD_LOOK_SECONDS=2
}

# Makes the prefix. With the X server up: a prefix made without a display
# is finished only by the first program started in it, which then takes
# many seconds to open its window.
make_wine_prefix() {
    use_wine_prefix "$1"
    "$wine" wineboot -i >"$1/wineboot.log" 2>&1 || {
        echo "FAIL: wineboot could not make a prefix: $(cat "$1/wineboot.log")" >&2
        exit 1
    }
}

# Ends every program of the prefix and waits for Wine's server to go.
end_wine() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}

# What a Wine program writes, without carriage returns. One that fails says
# so on standard error, with its status and Wine's own message, and the call
# fails with its status.
wine_output() {
    local out status=0 errors
    errors=$(mktemp)
    out=$("$wine" "$@" 2>"$errors") || status=$?
    [ "$status" -eq 0 ] || echo "FAIL: wine $*: status $status: $(head -c 300 "$errors")" >&2
    rm -f "$errors"
    printf '%s\n' "$out" | tr -d '\r'
    return "$status"
}

# A Windows path inside the prefix, as a Unix path.
unix_path() {
    wine_output winepath -u "$1"
}

# A Unix path as the Windows path Wine gives it.
winepath_of() {
    wine_output winepath -w "$1"
}
