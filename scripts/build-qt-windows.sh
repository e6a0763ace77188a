#!/usr/bin/env bash
# Builds the Qt for Windows that the Windows build of Swatchling links
# against: Debian's own qt6-base source, of the same version as the
# installed host tools (qt6-base-dev-tools), cross-compiled with Debian's
# MinGW-w64, with only what the program needs (Core, Gui, Widgets, the
# Windows platform plugin and the styles plugin).
#
# The result goes to a cache outside the source tree,
#   ${XDG_CACHE_HOME:-~/.cache}/swatchling/qt-windows-<source version>,
# with a stable link qt-windows next to it that the windows preset uses.
# A stamp there records the source version and a hash of the build
# settings; a later run reuses the build when both match and builds again
# when either changed. Prints the Qt's prefix on its last line.
#
# The source comes through apt from the same Debian archive the machine's
# own apt uses, with apt's usual signature and checksum checks: the deb-src
# entries are derived at run time from the machine's deb entries, into a
# private apt state in the cache, so the system's apt setup is left as it is.
#
# Environment: SWATCHLING_QT_JOBS (parallel build jobs, default nproc).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/swatchling
jobs=${SWATCHLING_QT_JOBS:-$(nproc)}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake

source_package=qt6-base
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$version" ]; then
    echo "qt6-base-dev-tools is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

# Only the modules and plugins the program uses. In 6.4 the Windows platform
# plugin does not build without OpenGL, so OpenGL stays on, nor without
# Direct2D, whose font database it links; Debian's source has no Wintab
# headers, so tablet events are off.
configure_args=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_vulkan=OFF
    # Nor image formats the program never reads, or Android's deployment
    # tool.
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_androiddeployqt=OFF
    # The MinGW sysroot has a zlib of its own; the bundled one keeps
    # Qt6Core.dll free of a further DLL.
    -DFEATURE_system_zlib=OFF
)

settings_hash=$({
    printf '%s\n' "${configure_args[@]}"
    cat "$toolchain"
    x86_64-w64-mingw32-g++-posix --version | head -n 1
} | sha256sum | cut -d' ' -f1)
stamp_text="$source_package $version
settings $settings_hash"

dir=$cache/qt-windows-$version
prefix=$dir/prefix
stamp=$dir/stamp
mkdir -p "$cache"
exec 9>"$cache/qt-windows.lock"
flock 9

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ] &&
    [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
    echo "Reusing the Qt for Windows in $prefix ($source_package $version)" >&2
    ln -sfn "qt-windows-$version" "$cache/qt-windows"
    echo "$prefix"
    exit 0
fi

echo "Building the Qt for Windows from $source_package $version into $dir" >&2
rm -rf "$dir"
mkdir -p "$dir"

# A private apt state with deb-src entries next to the machine's deb ones.
apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache" "$apt_dir/sources.list.d"
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >>"$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One paragraph per entry: each enabled one of type deb, as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Enabled:[[:space:]]*no/ { next }
         /(^|\n)Types:[^\n]*(^|[[:space:]])deb([[:space:]]|$)/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
         }' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
)
apt-get "${apt_opts[@]}" update -q >&2
mkdir -p "$dir/src"
(cd "$dir/src" && apt-get "${apt_opts[@]}" source -q "$source_package=$version" >&2)
src=$(find "$dir/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -f "$src/CMakeLists.txt" ] || { echo "no Qt source unpacked in $dir/src" >&2; exit 1; }

log=$dir/build.log
echo "Configuring and building Qt with $jobs jobs (log: $log)" >&2
start=$(date +%s)
if ! {
    cmake -S "$src" -B "$dir/build" "${configure_args[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" &&
        cmake --build "$dir/build" --parallel "$jobs" &&
        cmake --install "$dir/build" --strip
} >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "Building the Qt for Windows failed; the whole log is $log" >&2
    exit 1
fi
echo "Built the Qt for Windows in $(($(date +%s) - start)) s" >&2

# The licence texts that ship with the program; then only the result stays.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/* "$prefix/licenses/" 2>/dev/null || true
cp "$src"/debian/copyright "$prefix/licenses/debian-copyright"
rm -rf "$dir/src" "$dir/build" "$apt_dir"
echo "$stamp_text" >"$stamp"
ln -sfn "qt-windows-$version" "$cache/qt-windows"
echo "$prefix"
