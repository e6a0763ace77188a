# Shared by the Windows tests that drive the program: the end-to-end X
# session (a private Xvfb, pointer and clipboard helpers) with a private Wine
# prefix, and the program started from the zip. Source it.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"
harness_use x11 clipboard
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"

# Wine's programs go first, then what the X session started.
trap 'say_why_it_ended; end_wine; cleanup' EXIT
SWATCHLING=$wine

# Unpacks the zip $1 and sets exe to the program in it.
unpack_zip() {
    unzip -q "$1" -d "$work_dir/unpacked"
    exe=$(find "$work_dir/unpacked" -name swatchling.exe)
    [ -n "$exe" ] || fail "no swatchling.exe in $1"
}
