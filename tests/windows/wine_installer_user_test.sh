#!/usr/bin/env bash
# The installer run by a user without administrator rights, silently and
# with no switch: it installs for that user alone, into
# %LOCALAPPDATA%\Programs\Swatchling, with the Start-menu entry in the
# user's own Start menu and the uninstaller registered under HKCU; the
# installed program runs and copies; the registered uninstaller, run by the
# same user, removes all of it. Asked for an install for everyone, the same
# user is refused, and nothing is installed.
#
# Wine's user is an administrator; the probe runs the installer with that
# user's limited token, not elevated, and "as invoker", as Windows runs a
# program for a user without rights. (Wine does not weigh the token's
# deny-only Administrators group, so the installer's account-type check
# alone would still see an administrator; it weighs the token's elevation
# too, as Windows would show it.)
set -euo pipefail
installer=${1:?usage: wine_installer_user_test.sh swatchling-VERSION-win64.exe ZIP path/to/win32_probe.exe}
zip=${2:?usage: wine_installer_user_test.sh INSTALLER swatchling-VERSION-win64.zip PROBE}
probe=${3:?usage: wine_installer_user_test.sh INSTALLER ZIP path/to/win32_probe.exe}
source "$(dirname "$0")/wine_install.sh"

version=$(package_version "$zip")

start_wine_session
without_rights=("$wine" "$probe" limited)
installer_windows=$(winepath_of "$installer")

status=0
"${without_rights[@]}" "$installer_windows" /S /AllUsers >"$work_dir/refused.log" 2>&1 || status=$?
# 740, elevation required, which Unix cuts to its low eight bits.
[ "$status" -eq $((740 % 256)) ] || fail "an install for everyone without rights: status $status, expected 740 (elevation required)"
scope_paths AllUsers
[ ! -e "$install_dir" ] && no_uninstall_entries || fail "the refused install for everyone left files or an entry"
echo "ok: without rights, an install for everyone is refused with status 740"

"${without_rights[@]}" "$installer_windows" /S >"$work_dir/install.log" 2>&1 ||
    fail "the silent install without rights failed: $(cat "$work_dir/install.log")"
expect_installed CurrentUser "$version" "$zip"
[ -z "$(find "$WINEPREFIX/drive_c" -ipath '*/Program Files*/Swatchling*')" ] ||
    fail "the install without rights wrote into Program Files"
echo "ok: without rights, a silent install is for the user alone: $install_dir_windows, the user's Start menu, HKCU"

start_swatchling "$install_dir/swatchling.exe"
select_swatch 20 24
point_at_copy
xdotool click 1
expect_clipboard "rgb<0.875,0.4375,0>" "the program installed for the user copies"
kill "$swatchling_pid"
wait_for_exit "$swatchling_pid" 10 || fail "the installed program did not end"

uninstall_as_registered HKCU CurrentUser "${without_rights[@]}"
echo "ok: the user's uninstaller, run without rights, removes the program, its Start-menu entry and its registration"
echo "wine installer for the user: all checks passed"
