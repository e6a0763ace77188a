#!/usr/bin/env bash
# Builds the Windows installer of these sources as an earlier version would
# be: numbered $3 and shipping beside the program a library,
# libretired-1.dll, that the current version no longer ships. The upgrade
# tests install it first, then the current installer over it.
set -euo pipefail
usage="usage: older_build.sh SOURCE_DIR BUILD_DIR VERSION QT_PREFIX CMAKE CPACK"
source_dir=${1:?$usage} build_dir=${2:?$usage} version=${3:?$usage} qt=${4:?$usage}
cmake=${5:?$usage} cpack=${6:?$usage}

mkdir -p "$build_dir"
log=$build_dir/older-build.log
printf 'a library that only version %s shipped\n' "$version" >"$build_dir/libretired-1.dll"
if ! {
    (cd "$source_dir" && "$cmake" --preset windows -B "$build_dir" \
        -DSWATCHLING_BUILD_VERSION="$version" -DSWATCHLING_WINE_TESTS=OFF \
        -DSWATCHLING_WINDOWS_EXTRA_FILES="$build_dir/libretired-1.dll" \
        -DSWATCHLING_QT_WINDOWS="$qt") &&
        "$cmake" --build "$build_dir" --parallel 4 &&
        (cd "$build_dir" && "$cpack" -G NSIS)
} >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "FAIL: the build as version $version failed; the whole log is $log" >&2
    exit 1
fi
ls "$build_dir/swatchling-$version-win64.exe"
