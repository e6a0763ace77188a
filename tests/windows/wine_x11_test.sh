#!/usr/bin/env bash
# The end-to-end test of the X11 desktop, run on the Windows program from the
# portable zip under Wine: Wine turns the program's Win32 window into an X11
# window and the Windows clipboard into X's, so the same checks hold: the
# fixed frame with Close only, with its icon; the texts of swatches
# across the grid; freezing and releasing the selection.
set -euo pipefail
zip=${1:?usage: wine_x11_test.sh swatchling-VERSION-win64.zip}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_prefix.sh"

dir=$(mktemp -d)
trap 'end_wine; rm -rf "$dir"' EXIT
unzip -q "$zip" -d "$dir/unpacked"
exe=$(find "$dir/unpacked" -name swatchling.exe)
[ -n "$exe" ] || { echo "FAIL: no swatchling.exe in $zip" >&2; exit 1; }
# The launcher makes the prefix on the test's own X server, within the time
# given for the start.
use_wine_prefix "$dir"
SWATCHLING_EXE=$exe SWATCHLING_START_SECONDS=60 SWATCHLING_CENTRED_BY_FRAME=1 \
    bash "$here/../e2e/x11_test.sh" "$here/wine_launch.sh"
