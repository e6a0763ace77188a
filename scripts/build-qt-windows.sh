#!/usr/bin/env bash
# Builds the Qt for Windows that the Windows build of Swatchling links
# against: Debian 13's own qt6-base source (Qt 6.8, a long-term support
# release), cross-compiled with Debian 13's MinGW-w64 (GCC 14) inside a
# Debian 13 root (scripts/debian-root.sh, through sudo when not root), with
# only what the program needs (Core, Gui, Widgets, the Windows platform
# plugin and the styles plugin). Beside it, the host tools of the same
# source (moc, rcc, uic and the rest), built there too and linked
# statically so that they run on this machine whatever its release.
#
# The result goes to a cache outside the source tree,
#   ${XDG_CACHE_HOME:-~/.cache}/swatchling/qt-windows-<source version>/
#     prefix/  the Qt for Windows, with the MinGW-w64 runtime it was built
#              with in prefix/bin and the licence texts in prefix/licenses
#     host/    its host tools
# with a stable link qt-windows next to it that the windows preset uses.
# A stamp there records the source version and a hash of the build
# settings; a later run reuses the build when both match and builds again
# when either changed, removing the builds of other versions. The root stays in the same cache (root-trixie, made
# once, owned by root) for later builds. Prints the Qt's prefix on its last
# line.
#
# The source comes through apt from the same Debian archive the machine's
# own apt uses, with apt's usual signature and checksum checks: the deb-src
# entries of the Debian 13 suites are derived at run time from the
# machine's deb entries, into a private apt state in the cache, so the
# system's apt setup is left as it is. The build itself runs with no
# network, as this user.
#
# Environment: SWATCHLING_QT_JOBS (parallel build jobs, default nproc).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/debian-root.sh"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/swatchling
jobs=${SWATCHLING_QT_JOBS:-$(nproc)}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
source_package=qt6-base
release=trixie
root=$cache/root-$release
root_packages=cmake,ninja-build,g++,g++-mingw-w64-x86-64-posix

# The host tools: Qt's tool library and the tools, none of its modules but
# Core, static and with the C and C++ libraries linked in.
host_args=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_EXE_LINKER_FLAGS=-static
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_gui=OFF
    -DFEATURE_widgets=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_glib=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_androiddeployqt=OFF
)

# Only the modules and plugins the program uses: no Direct2D platform plugin
# or FreeType (Windows draws the text). OpenGL and Direct2D themselves stay:
# the Windows platform plugin does not build without OpenGL, nor Gui's
# DirectWrite font database without Direct2D. Debian's source has no Wintab
# headers, so tablet events are off.
configure_args=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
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
    -DFEATURE_direct2d1_1=OFF
    -DFEATURE_freetype=OFF
    # Nor image formats the program never reads, or Android's deployment
    # tool.
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_androiddeployqt=OFF
    # The MinGW sysroot has a zlib of its own; the bundled one keeps
    # Qt6Core.dll free of a further DLL.
    -DFEATURE_system_zlib=OFF
)

# The part that runs inside the root: the host tools first, then the Qt for
# Windows with them; then the compiler's runtime beside Qt's DLLs.
if [ "${1:-}" = --in-root ]; then
    src=$2 dir=$3 jobs=$4
    log=$dir/build.log
    start=$SECONDS
    {
        cmake -S "$src" -B "$dir/build-host" "${host_args[@]}" -DCMAKE_INSTALL_PREFIX="$dir/host" &&
            cmake --build "$dir/build-host" --parallel "$jobs" &&
            cmake --install "$dir/build-host" --strip
    } >"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
    echo "Built the host tools in $((SECONDS - start)) s" >&2
    start=$SECONDS
    {
        cmake -S "$src" -B "$dir/build" "${configure_args[@]}" \
            -DQT_HOST_PATH="$dir/host" -DQT_HOST_PATH_CMAKE_DIR="$dir/host/lib/cmake" \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$dir/prefix" &&
            cmake --build "$dir/build" --parallel "$jobs" &&
            cmake --install "$dir/build" --strip
    } >>"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
    echo "Built Qt for Windows in $((SECONDS - start)) s" >&2
    for dll in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
        cp -L "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$dir/prefix/bin/"
    done
    x86_64-w64-mingw32-g++-posix --version | head -n 1 >"$dir/prefix/compiler"
    exit 0
fi

settings_hash=$({
    printf '%s\n' "$release" "$root_packages" "${host_args[@]}" -- "${configure_args[@]}"
    cat "$toolchain"
} | sha256sum | cut -d' ' -f1)

mkdir -p "$cache"
exec 9>"$cache/qt-windows.lock"
flock 9

# The newest qt6-base of Debian 13, from a private apt state with deb-src
# entries for its suites on the machine's Debian archive; kept between runs
# so that a later look costs little.
apt_dir=$cache/apt-$release
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache" "$apt_dir/sources.list.d"
debian_root_sources "$release" deb-src >"$apt_dir/sources.list"
apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
)
reuse() {
    echo "Reusing the Qt for Windows in $1/prefix ($(head -n 1 "$1/stamp"))" >&2
    ln -sfn "$(basename "$1")" "$cache/qt-windows"
    echo "$1/prefix"
    exit 0
}
built() {
    [ -f "$1/stamp" ] && [ "$(sed -n 2p "$1/stamp")" = "settings $settings_hash" ] &&
        [ -f "$1/prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]
}
if ! apt-get "${apt_opts[@]}" update -q >"$apt_dir/update.log" 2>&1; then
    # No archive to ask: the last build, if its settings are these.
    cat "$apt_dir/update.log" >&2
    if built "$cache/qt-windows"; then
        echo "The Debian archive cannot be reached; the last build stays." >&2
        reuse "$(cd "$cache/qt-windows" && pwd -P)"
    fi
    exit 1
fi
version=
for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$source_package" | sed -n 's/^Version: //p'); do
    if [ -z "$version" ] || dpkg --compare-versions "$v" gt "$version"; then
        version=$v
    fi
done
[ -n "$version" ] || { echo "no $source_package source in Debian's $release" >&2; exit 1; }

dir=$cache/qt-windows-$version
stamp_text="$source_package $version
settings $settings_hash"
if built "$dir" && [ "$(cat "$dir/stamp")" = "$stamp_text" ]; then
    reuse "$dir"
fi

echo "Building the Qt for Windows from $release's $source_package $version into $dir" >&2
rm -rf "$dir"
mkdir -p "$dir/src"
(cd "$dir/src" && apt-get "${apt_opts[@]}" source -q "$source_package=$version") >"$dir/source.log" 2>&1 ||
    { tail -n 20 "$dir/source.log" >&2; exit 1; }
src=$(find "$dir/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -f "$src/CMakeLists.txt" ] || { echo "no Qt source unpacked in $dir/src" >&2; exit 1; }

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
start=$(date +%s)
echo "Configuring and building Qt with $jobs jobs in the $release root $root (log: $dir/build.log)" >&2
if ! "${sudo[@]}" "$repo/scripts/debian-root.sh" \
    --packages "$root_packages" --bind "$dir" --bind "$repo" --user "$(id -u):$(id -g)" --no-network \
    "$release" "$root" -- bash "$repo/scripts/build-qt-windows.sh" --in-root "$src" "$dir" "$jobs"; then
    echo "Building the Qt for Windows failed; the whole log is $dir/build.log" >&2
    exit 1
fi
echo "Made the root and built the Qt for Windows in $(($(date +%s) - start)) s" >&2

# The licence texts that ship with the program; then only the result stays.
mkdir -p "$dir/prefix/licenses"
cp "$src"/LICENSES/* "$dir/prefix/licenses/" 2>/dev/null || true
cp "$src"/debian/copyright "$dir/prefix/licenses/debian-copyright"
rm -rf "$dir/src" "$dir/build" "$dir/build-host"
echo "$stamp_text" >"$dir/stamp"
ln -sfn "qt-windows-$version" "$cache/qt-windows"
# Earlier versions' builds are of no more use.
for old in "$cache"/qt-windows-*; do
    [ "$old" = "$dir" ] || [ ! -d "$old" ] || rm -rf "$old"
done
echo "$dir/prefix"
