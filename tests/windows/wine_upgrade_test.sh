#!/usr/bin/env bash
# The installer over an earlier version, in one scope (AllUsers or
# CurrentUser, the switch given to both): afterwards one entry under Apps,
# of the new version, one Start-menu entry, and exactly the new version's
# files, so a library that only the earlier one shipped is gone; the
# registered uninstaller then removes all of it, the folder included.
set -euo pipefail
usage="usage: wine_upgrade_test.sh OLDER_INSTALLER INSTALLER ZIP AllUsers|CurrentUser"
older=${1:?$usage} installer=${2:?$usage} zip=${3:?$usage} scope=${4:?$usage}
source "$(dirname "$0")/wine_install.sh"

older_version=$(package_version "$older")
version=$(package_version "$installer")

start_wine_session
scope_paths "$scope"

"$wine" "$older" /S "/$scope" >"$work_dir/older.log" 2>&1 ||
    fail "the installer of $older_version failed: $(cat "$work_dir/older.log")"
older_shown=$(registered "$hive" DisplayVersion)
[ -f "$install_dir/libretired-1.dll" ] && [ "$older_shown" = "$older_version" ] ||
    fail "$older_version is not installed in $install_dir_windows: $(files_under "$install_dir" 2>&1 | tr '\n' ' ');" \
        "its version read as $(tail -n1 "$work_dir/registry-reads") its entry is now:" \
        "$("$wine" reg query "$hive\\$uninstall_key" 2>&1 | tr -d '\r' | tr '\n' ' ')"
echo "ok: $older_version installed for $scope, with libretired-1.dll"

"$wine" "$installer" /S "/$scope" >"$work_dir/install.log" 2>&1 ||
    fail "the installer of $version over $older_version failed: $(cat "$work_dir/install.log")"
expect_installed "$scope" "$version" "$zip"
echo "ok: $version over $older_version for $scope: its files alone, one Start-menu entry, one entry under Apps"

uninstall_as_registered "$hive" "$scope" "$wine"
echo "ok: the uninstaller removes all of it, the folder included"
echo "wine upgrade for $scope: all checks passed"
