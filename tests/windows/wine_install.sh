# Shared by the installer tests: the session of wine_session.sh, where an
# install of each scope goes, what it holds when it is whole, and what is
# left when it is gone. Source it.
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"

# The private Xvfb, and a prefix made on it.
start_wine_session() {
    start_xvfb
    make_wine_prefix "$work_dir/wine"
}

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Swatchling'

# The version in a package's name, swatchling-VERSION-win64.zip or .exe.
package_version() {
    local name
    name=$(basename "$1")
    name=${name#swatchling-}
    echo "${name%-win64.*}"
}

# A variable of the prefix's Windows environment, such as LOCALAPPDATA.
windows_env() {
    wine_output cmd /c echo "%$1%"
}

# Sets, for the scope $1 (AllUsers or CurrentUser): install_dir and
# start_menu (Unix paths), install_dir_windows, hive, other_hive.
scope_paths() {
    case $1 in
    AllUsers)
        install_dir_windows='C:\Program Files\Swatchling'
        start_menu=$(unix_path "$(windows_env ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
        hive=HKLM other_hive=HKCU
        ;;
    CurrentUser)
        install_dir_windows="$(windows_env LOCALAPPDATA)\\Programs\\Swatchling"
        start_menu=$(unix_path "$(windows_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
        hive=HKCU other_hive=HKLM
        ;;
    *) fail "no scope $1" ;;
    esac
    install_dir=$(unix_path "$install_dir_windows")
    [ -n "$install_dir" ] && [ -n "$start_menu" ] || fail "no folders for the scope $1"
}

# The data of value $2 of the uninstall entry in hive $1, or nothing; each
# value read is noted in the work folder's registry-reads, for a failure to
# tell.
registered() {
    local data status=0
    data=$("$wine" reg query "$1\\$uninstall_key" /v "$2" 2>"$work_dir/reg.err" | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p") || status=$?
    echo "$2 '$data' (status $status$([ -s "$work_dir/reg.err" ] && echo ", reg: $(head -c 200 "$work_dir/reg.err")"));" \
        >>"$work_dir/registry-reads"
    printf '%s\n' "$data"
}

entry_exists() {
    "$wine" reg query "$1\\$uninstall_key" >/dev/null 2>&1
}

# The files of a folder, one relative path a line, sorted.
files_under() {
    (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# An install of scope $1 from the package of version $2 whose zip is $3:
# exactly the zip's files and the uninstaller in the scope's folder, one
# Start-menu entry (and the uninstaller's) in the scope's Start menu and
# none anywhere else, one entry under Apps, in the scope's hive alone.
expect_installed() {
    local scope=$1 version=$2 zip=$3 expected actual entries
    scope_paths "$scope"
    [ -d "$install_dir" ] || fail "$scope: nothing in $install_dir_windows"
    expected=$({
        unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||'
        echo Uninstall.exe
    } | LC_ALL=C sort)
    actual=$(files_under "$install_dir")
    [ "$actual" = "$expected" ] ||
        fail "$scope: $install_dir_windows holds other files than the package: $(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | tr '\n' ' ')"

    entries=$(cd "$start_menu" && find . -path '*Swatchling*' -type f | LC_ALL=C sort | tr '\n' ' ')
    [ "$entries" = "./Swatchling/Swatchling.lnk ./Swatchling/Uninstall.lnk " ] ||
        fail "$scope: the Start menu holds $entries"
    grep -qa 'swatchling.exe' "$start_menu/Swatchling/Swatchling.lnk" ||
        fail "$scope: the Start-menu entry does not start swatchling.exe"
    entries=$(find "$WINEPREFIX/drive_c" -name 'Swatchling.lnk' | wc -l)
    [ "$entries" -eq 1 ] || fail "$scope: $entries Start-menu entries in the prefix"

    entry_exists "$hive" || fail "$scope: no uninstall entry under $hive"
    ! entry_exists "$other_hive" || fail "$scope: an uninstall entry under $other_hive too"
    local name shown_version location uninstall icon
    : >"$work_dir/registry-reads"
    name=$(registered "$hive" DisplayName)
    shown_version=$(registered "$hive" DisplayVersion)
    location=$(registered "$hive" InstallLocation)
    uninstall=$(registered "$hive" UninstallString)
    icon=$(registered "$hive" DisplayIcon)
    [ "$name" = Swatchling ] && [ "$shown_version" = "$version" ] &&
        [ "$location" = "$install_dir_windows" ] &&
        [ "$uninstall" = "\"$install_dir_windows\\Uninstall.exe\" /$scope" ] &&
        [ "$icon" = "$install_dir_windows\\swatchling.exe" ] ||
        fail "$scope: the uninstall entry under $hive read as $(tr '\n' ' ' <"$work_dir/registry-reads")and is now:" \
            "$("$wine" reg query "$hive\\$uninstall_key" | tr -d '\r')"
}

# Runs the quiet uninstall command that the entry in hive $1 registers,
# through the commands given before it (such as the probe that runs it
# without rights), and waits for the uninstaller's copy, which goes on after
# the registered one returns, to remove the install of scope $2.
uninstall_as_registered() {
    local hive=$1 scope=$2 command program arguments
    shift 2
    command=$(registered "$hive" QuietUninstallString)
    program=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$command")
    read -r -a arguments <<<"${command#\"$program\"}"
    [ -n "$program" ] || fail "no quiet uninstall command under $hive: '$command'"
    "$@" "$program" "${arguments[@]}" >"$work_dir/uninstall.log" 2>&1 ||
        fail "the uninstaller ($command) failed with status $?: $(cat "$work_dir/uninstall.log")"
    expect_removed "$scope"
}

no_start_menu_entries() {
    [ -z "$(find "$start_menu" -path '*Swatchling*')" ]
}

no_uninstall_entries() {
    ! entry_exists HKLM && ! entry_exists HKCU
}

# Nothing left of an install of scope $1: its folder, its Start-menu
# entries, its entry under Apps in either hive. The uninstaller removes them
# in that order, from a copy of itself that may still be at work.
expect_removed() {
    scope_paths "$1"
    wait_for test ! -e "$install_dir" || fail "$1: the uninstaller left $(find "$install_dir" | head)"
    wait_for no_uninstall_entries || fail "$1: an uninstall entry is left"
    wait_for no_start_menu_entries || fail "$1: the uninstaller left the Start-menu entries"
}
