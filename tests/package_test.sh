#!/usr/bin/env bash
# cpack builds a Debian package with computed library dependencies that
# apt accepts on this system, and the swatchling inside it starts.
SWATCHLING_BUILD=${1:?usage: package_test.sh BUILD_DIR}
source "$(dirname "$0")/e2e/x11_session.sh"

cpack -G DEB --config "$SWATCHLING_BUILD/CPackConfig.cmake" -B "$work_dir/package" \
    >"$work_dir/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work_dir/cpack.log")"
deb=$(ls "$work_dir"/package/swatchling_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins; do
    grep -q -E "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland" ] || fail "qt6-wayland is not recommended"
echo "ok: Depends: $depends"

apt-get install --simulate --no-install-recommends "$deb" >"$work_dir/apt.log" 2>&1 ||
    fail "apt would not install the package: $(cat "$work_dir/apt.log")"
grep -q "^Inst swatchling " "$work_dir/apt.log" || fail "apt plans no install: $(cat "$work_dir/apt.log")"
echo "ok: apt installs it on this system"

dpkg-deb -x "$deb" "$work_dir/root"
SWATCHLING="$work_dir/root/usr/bin/swatchling"
[ -f "$work_dir/root/usr/share/applications/org.swatchling.Swatchling.desktop" ] ||
    fail "the package lacks the menu entry"
start_xvfb
start_swatchling
select_swatch 70 40
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "the packaged swatchling starts and copies"
echo "package: all checks passed"
