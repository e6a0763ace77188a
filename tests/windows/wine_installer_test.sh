#!/usr/bin/env bash
# The installer under Wine: it installs silently (/S) into Program Files with
# a Start-menu entry and an uninstaller registered with Windows; the
# installed program runs and copies; the uninstaller removes all of it.
set -euo pipefail
installer=${1:?usage: wine_installer_test.sh swatchling-VERSION-win64.exe}
source "$(dirname "$0")/wine_session.sh"

start_xvfb
make_wine_prefix "$work_dir/wine"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Swatchling'

"$wine" "$installer" /S >"$work_dir/install.log" 2>&1 || fail "the installer failed: $(cat "$work_dir/install.log")"
dir=$(unix_path 'C:\Program Files\Swatchling')
for file in swatchling.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    licenses/Qt/LGPL-3.0-only.txt Uninstall.exe; do
    [ -f "$dir/$file" ] || fail "the installer put no $file into $dir"
done
echo "ok: installed into C:\\Program Files\\Swatchling"

# The Start-menu entry, for all users (Wine's user is an administrator).
shortcuts=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Swatchling/*.lnk' -printf '%f\n' | sort)
[ "$shortcuts" = "$(printf 'Swatchling.lnk\nUninstall.lnk')" ] ||
    fail "the Start-menu folder holds: $shortcuts"
grep -qa 'swatchling.exe' "$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Swatchling/Swatchling.lnk')" ||
    fail "the Start-menu entry does not start swatchling.exe"
echo "ok: a Start-menu entry"

registered=$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
for value in "DisplayName.*Swatchling" "DisplayVersion.*[0-9]" "UninstallString.*Swatchling\\\\Uninstall.exe" \
    "DisplayIcon.*swatchling.exe"; do
    grep -q "$value" <<<"$registered" || fail "no $value in the uninstall entry: $registered"
done
echo "ok: the uninstaller is registered with Windows"

start_swatchling "$dir/swatchling.exe"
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
"$wine" "$dir/Uninstall.exe" /S >"$work_dir/uninstall.log" 2>&1 || fail "the uninstaller failed"
wait_for test ! -e "$dir" || fail "the uninstaller left $(find "$dir" | head)"
[ -z "$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Swatchling*')" ] ||
    fail "the uninstaller left the Start-menu entry"
wait_for bash -c '! "$0" reg query "$1" >/dev/null 2>&1' "$wine" "$uninstall_key" ||
    fail "the uninstaller left its entry in the registry"
echo "ok: the uninstaller removes the program, its Start-menu entry and its registration"
echo "wine installer: all checks passed"
