#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Swatchling
# need, and only those that are missing. Non-interactive; uses sudo when not
# run as root.
set -euo pipefail

# What the program itself needs to build, run and be packaged.
build_packages=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    qt6-qpa-plugins
    libgl-dev
    libxcb1-dev
    libwayland-dev
    fonts-dejavu-core
    dpkg-dev
    file
)

# What the tests, benchmarks, packaging and the screenshot need on top.
test_packages=(
    googletest
    libgtest-dev
    libbenchmark-dev
    clang
    libclang-rt-14-dev
    xvfb
    xauth
    x11-utils
    xdotool
    xclip
    libx11-dev
    libxext-dev
    libxtst-dev
    libxdamage-dev
    desktop-file-utils
    appstream
    weston
    qt6-wayland
    xfce4-settings
    imagemagick
    librsvg2-bin
    # Real desktops for the end-to-end tests.
    dbus
    dbus-x11
    wmctrl
    wl-clipboard
    xwayland
    xfwm4
    openbox
    mutter
    metacity
    marco
    mate-settings-daemon-common
    kwin-x11
    kwin-wayland
    kwin-style-breeze
    ibus
    # The Windows build: Debian's cross compiler, Qt's host tools, the
    # installer maker, and Wine to test it.
    g++-mingw-w64-x86-64-posix
    qt6-base-dev-tools
    perl
    python3
    nsis
    zip
    unzip
    wine64
    # Checking the Debian package and the accessibility tree.
    lintian
    devscripts
    mandoc
    man-db
    python3-pyatspi
    at-spi2-core
    gir1.2-atspi-2.0
)

usage() {
    echo "usage: $0 [--build-only]" >&2
    exit 2
}

packages=("${build_packages[@]}")
case "${1:-}" in
    "") packages+=("${test_packages[@]}") ;;
    --build-only) ;;
    *) usage ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while; wait for it.
lock=(-o DPkg::Lock::Timeout=900)
"${sudo[@]}" apt-get "${lock[@]}" update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}" </dev/null
