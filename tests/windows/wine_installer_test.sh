#!/usr/bin/env bash
# The installer under Wine, run by an administrator (Wine's user is one):
# silently (/S), with no switch, it installs for all users into Program
# Files, exactly the zip's files, with a Start-menu entry in everyone's Start
# menu and an uninstaller registered with Windows under HKLM; the installed
# program runs and copies; the uninstaller in the installed folder, run with
# no switch, removes all of it.
set -euo pipefail
installer=${1:?usage: wine_installer_test.sh swatchling-VERSION-win64.exe swatchling-VERSION-win64.zip}
zip=${2:?usage: wine_installer_test.sh INSTALLER swatchling-VERSION-win64.zip}
source "$(dirname "$0")/wine_install.sh"

version=$(package_version "$zip")

start_wine_session

"$wine" "$installer" /S >"$work_dir/install.log" 2>&1 || fail "the installer failed: $(cat "$work_dir/install.log")"
expect_installed AllUsers "$version" "$zip"
echo "ok: installed for all users into C:\\Program Files\\Swatchling, with everyone's Start-menu entry, registered under HKLM"

start_swatchling "$install_dir/swatchling.exe"
select_swatch 20 24
point_at_copy
xdotool click 1
expect_clipboard "rgb<0.875,0.4375,0>" "the installed program copies"
select_swatch 120 70
point_at_copy
xdotool click 1
expect_clipboard "rgb 0.5" "the installed program copies a grey"
kill "$swatchling_pid"
wait_for_exit "$swatchling_pid" 10 || fail "the installed program did not end"

# The uninstaller copies itself away and returns at once; its copy goes on.
"$wine" "$install_dir/Uninstall.exe" /S >"$work_dir/uninstall.log" 2>&1 || fail "the uninstaller failed"
expect_removed AllUsers
echo "ok: the uninstaller removes the program, its Start-menu entry and its registration"
echo "wine installer: all checks passed"
