#!/usr/bin/env bash
# Stands in for the swatchling executable in the end-to-end tests: runs the
# Windows program $SWATCHLING_EXE under Wine, in the prefix the calling test
# chose, making it first on the test's X server. The exec keeps the process
# id, so ending it ends the program.
set -euo pipefail
wine="$(dirname "$0")/wine64.sh"
if [ ! -d "${WINEPREFIX:?}" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
fi
exec "$wine" "${SWATCHLING_EXE:?}" "$@"
