#!/usr/bin/env bash
# Installs the Debian packages that Swatchling needs, by purpose, and only
# those that are missing:
#   build    building, running and packaging the program (always)
#   tests    the Linux tests (the default when no group is named)
#   windows  the Windows build, its packages and their tests under Wine
#   root     making a Debian root of another release (bench/fresh_root.sh,
#            scripts/package-deb.sh, whose roots hold reprotest)
# Non-interactive; uses sudo when not run as root.
set -euo pipefail

# What the program itself needs to build, run and be packaged: the Debian
# package's Build-Depends (debian/control, the one list of them; debhelper
# for debhelper-compat), the compiler, and what it runs with at the end: X11
# from Qt's plugins, the clipboard keeper of Wayland.
build_depends() {
    sed -n '/^Build-Depends:/,/^[^ ]/{/^Build-Depends:/s/^[^:]*://p; /^ /p}' \
        "$(dirname "$0")/../debian/control" |
        tr ',' '\n' | sed 's/<[^>]*>//g; s/([^)]*)//g; s/ //g; /^$/d; s/^debhelper-compat$/debhelper/'
}
mapfile -t build_packages < <(build_depends)
[ ${#build_packages[@]} -gt 0 ] || { echo "no Build-Depends in debian/control" >&2; exit 1; }
build_packages+=(
    build-essential
    qt6-qpa-plugins
    wl-clipboard
    file
)

# What the Linux tests, benchmarks and the screenshot need on top: the test
# libraries and tools, every desktop the end-to-end tests run on, and the
# checkers of the Debian package and the accessibility tree.
test_packages=(
    googletest
    libgtest-dev
    libbenchmark-dev
    clang
    libclang-rt-dev
    xvfb
    xauth
    x11-utils
    x11-xserver-utils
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
    xwayland
    xfwm4
    openbox
    mutter
    metacity
    marco
    mate-settings-daemon-common
    kwin-x11
    kwin-wayland
    i3-wm
    sway
    # Headless mutter's screen and pointer (mutter 49 on runs headless
    # only): its screen cast through PipeWire, read by a stream of the
    # tests' own (tests/e2e/screen_cast_shot.cpp), and its remote desktop,
    # driven over D-Bus from Python.
    pipewire
    wireplumber
    libpipewire-0.3-dev
    python3-gi
    gir1.2-glib-2.0
    jq
    kwin-style-breeze
    ibus
    # Checking the Debian packages (diffoscope shows where two builds
    # differ) and the accessibility tree.
    lintian
    diffoscope-minimal
    devscripts
    mandoc
    man-db
    python3
    strace
    iproute2
    procps
    python3-pyatspi
    at-spi2-core
    gir1.2-atspi-2.0
    # The stacks of a process that a test had to kill.
    gdb
)

# The Windows build and its tests: Debian's cross compiler, what building
# the Qt for Windows takes (a Debian 13 root to build it in, which holds the
# rest), the installer maker, and Wine on a private Xvfb, driven as the
# Linux program is.
windows_packages=(
    g++-mingw-w64-x86-64-posix
    debootstrap
    util-linux
    nsis
    zip
    unzip
    wine64
    xvfb
    xauth
    x11-utils
    xdotool
    xclip
    imagemagick
)

# A fresh Debian root for the tests, made and timed by bench/fresh_root.sh,
# or a clean one to build and check the Debian packages in
# (scripts/package-deb.sh --release, --check, --reprotest, which installs
# reprotest and what its variations need in a root of their own).
root_packages=(
    sudo
    debootstrap
    time
    git
    util-linux
    iproute2
)

usage() {
    echo "usage: $0 [build] [tests] [windows] [root]   (no group: build and tests)" >&2
    echo "       $0 --build-only               (build alone)" >&2
    exit 2
}

# Each group adds to what building and running need.
packages=("${build_packages[@]}")
[ $# -gt 0 ] || set -- tests
for group in "$@"; do
    case "$group" in
        build | --build-only) ;;
        tests) packages+=("${test_packages[@]}") ;;
        windows) packages+=("${windows_packages[@]}") ;;
        root) packages+=("${root_packages[@]}") ;;
        *) usage ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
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
