#!/usr/bin/env bash
# What the portable zip holds: the program, the Qt libraries and plugins it
# loads, the MinGW-w64 runtime and the licence texts, and nothing else; every
# library any of them imports is either in the zip or part of Windows; the
# program is a windowed one; and Windows finds its icon in four sizes, its
# version information and its manifest.
set -euo pipefail
usage="usage: zip_contents_test.sh swatchling-VERSION-win64.zip path/to/win32_probe.exe STYLE_PLUGIN.dll"
zip=${1:?$usage}
probe=${2:?$usage}
# The Windows style plugin of the Qt the program was built with.
style=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_prefix.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dir=$(mktemp -d)
trap 'end_wine; rm -rf "$dir"' EXIT
name=$(basename "$zip" .zip)
version=${name#swatchling-}
version=${version%-win64}

# One folder named like the zip; outside licenses/ exactly these files.
expected="Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
styles/$style
swatchling.exe"
entries=$(unzip -Z1 "$zip" | grep -v '/$')
outside=$(grep -v "^$name/" <<<"$entries" || true)
[ -z "$outside" ] || fail "files outside the folder $name: $outside"
programs=$(sed "s|^$name/||" <<<"$entries" | grep -v '^licenses/' | LC_ALL=C sort)
[ "$programs" = "$expected" ] || fail "the zip holds $(tr '\n' ' ' <<<"$programs"), expected $(tr '\n' ' ' <<<"$expected")"
echo "ok: the program, Qt's libraries and plugins and the MinGW runtime, nothing else"

# The licence texts: ours, and Qt's LGPL with the GPL it builds on and the
# notices of the code it bundles; nothing else.
licences=$(sed -n "s|^$name/licenses/||p" <<<"$entries" | LC_ALL=C sort | tr '\n' ' ')
[ "$licences" = "Qt/GPL-3.0-only.txt Qt/LGPL-3.0-only.txt Qt/copyright.txt Swatchling-MIT.txt " ] ||
    fail "the licence texts are: $licences"
unzip -q "$zip" -d "$dir"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$dir/$name/licenses/Qt/LGPL-3.0-only.txt" ||
    fail "licenses/Qt/LGPL-3.0-only.txt is not the LGPL"
cmp -s "$here/../../LICENSE" "$dir/$name/licenses/Swatchling-MIT.txt" ||
    fail "licenses/Swatchling-MIT.txt is not the project's licence"
echo "ok: the licence texts"

# Every import resolves inside the zip or to a library every Windows 10 has.
system_dlls=(advapi32 authz comctl32 comdlg32 d2d1 d3d9 d3d11 d3d12 dwmapi dwrite dxgi gdi32
    imm32 kernel32 mpr msvcrt netapi32 ole32 oleaut32 opengl32 setupapi shcore shell32 shlwapi
    user32 userenv uxtheme version winmm ws2_32 wtsapi32)
system=" ${system_dlls[*]/%/.dll} "
shipped=" $(find "$dir/$name" -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z' | tr '\n' ' ') "
while IFS= read -r -d '' binary; do
    x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
        while read -r dll; do
            case "$dll" in api-ms-win-*) continue ;; esac
            [[ "$shipped" == *" $dll "* || "$system" == *" $dll "* ]] ||
                fail "$(basename "$binary") imports $dll, which is neither in the zip nor part of Windows"
        done
done < <(find "$dir/$name" \( -iname '*.dll' -o -iname '*.exe' \) -print0)
echo "ok: every library imported is in the zip or part of Windows"

exe=$dir/$name/swatchling.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" ||
    fail "swatchling.exe is not a windowed (GUI subsystem) program"
echo "ok: a windowed program, no console"

make_wine_prefix "$dir/wine"
resources=$("$wine" "$probe" resources "$(winepath_of "$exe")" | tr -d '\r')
icons=$(grep '^icon ' <<<"$resources" | sort -V | tr '\n' ' ')
[ "$icons" = "icon 16x16 icon 32x32 icon 48x48 icon 256x256 " ] ||
    fail "the program's icon has the sizes: $icons"
for line in "version ${version}.0" "ProductName: Swatchling" "FileDescription: Swatchling" \
    "FileVersion: $version" "ProductVersion: $version" "CompanyName: The Swatchling developers"; do
    grep -qxF "$line" <<<"$resources" || fail "no '$line' in the version information: $resources"
done
grep -q '^LegalCopyright: .*MIT' <<<"$resources" || fail "no licence in the version information"
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' <<<"$resources" ||
    fail "the manifest does not ask for per-monitor DPI awareness"
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$resources" ||
    fail "the manifest does not run the program as the user who starts it"
echo "ok: icon in 16, 32, 48 and 256 pixels, version information, manifest"
echo "windows zip: all checks passed"
