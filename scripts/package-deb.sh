#!/usr/bin/env bash
# Builds Swatchling's Debian package the way Debian builds its own: signed
# by the packager (DEBFULLNAME and DEBEMAIL, as for dch), with the homepage
# the packager gives (SWATCHLING_HOMEPAGE; required where the AppStream
# validator requires one), compiled with
# Debian's build flags (dpkg-buildflags, all hardening on), and with every
# time stamp taken from SOURCE_DATE_EPOCH, or the last commit when it is not
# set, so that two builds of one commit give the same bytes.
#
#   scripts/package-deb.sh [BUILD_DIR]     (default build/release)
#
# Leaves swatchling_VERSION_ARCH.deb in BUILD_DIR, with the debug
# information of the program and of its clipboard keeper beside it
# (swatchling.debug, swatchling-clipboard-keeper.debug, found by their build
# ids), and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd -P)
build_dir=$(realpath -m "${1:-build/release}")

if [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; then
    echo "package-deb.sh: set DEBFULLNAME and DEBEMAIL to your name and e-mail address," \
        "as for dch: the package and its changelog name you as the packager" >&2
    exit 2
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    # The last commit; out of a checkout, the latest release's date in the
    # changelog.
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' data/changelog | head -n1)" +%s)
    fi
fi
export SOURCE_DATE_EPOCH

# Debian's flags, as debhelper hands them to CMake: the preprocessor flags go
# with the compiler flags. dpkg-buildflags maps the source folder to "." in
# what the compiler records; the build folder is mapped the same way, so
# that where the two folders are changes nothing in the program.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS -ffile-prefix-map=$build_dir=."
export CXXFLAGS="$CXXFLAGS $CPPFLAGS -ffile-prefix-map=$build_dir=."

# Progress goes to standard error; standard output is the package's path.
cmake --preset release --fresh -B "$build_dir" -DSWATCHLING_HOMEPAGE="${SWATCHLING_HOMEPAGE:-}" >&2
cmake --build "$build_dir" --parallel "${SWATCHLING_JOBS:-$(nproc)}" >&2
# The repository names no homepage; where this machine's AppStream validator
# requires one (from AppStream 1.0 on), the packager gives it.
if [ -z "${SWATCHLING_HOMEPAGE:-}" ] &&
    grep -q url-homepage-missing <<<"$(appstreamcli validate --no-net "$build_dir"/data/*.metainfo.xml 2>&1)"; then
    echo "package-deb.sh: set SWATCHLING_HOMEPAGE to the project's homepage (an https URL):" \
        "$(appstreamcli --version | head -n1) requires one in the AppStream data" >&2
    exit 2
fi
objcopy --only-keep-debug "$build_dir/app/swatchling" "$build_dir/swatchling.debug"
objcopy --only-keep-debug "$build_dir/libexec/swatchling/swatchling-clipboard-keeper" \
    "$build_dir/swatchling-clipboard-keeper.debug"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$build_dir" >&2
ls "$build_dir"/swatchling_*.deb
