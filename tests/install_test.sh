#!/usr/bin/env bash
# cmake --install puts every file a desktop needs in its place, and the
# desktop's own validators accept them.
BUILD_DIR=${1:?usage: install_test.sh BUILD_DIR}
source "$(dirname "$0")/e2e/harness.sh"
APP_ID=org.swatchling.Swatchling
prefix=$work_dir/prefix

cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null

for file in \
    bin/swatchling \
    libexec/swatchling/swatchling-clipboard-keeper \
    "share/applications/$APP_ID.desktop" \
    "share/metainfo/$APP_ID.metainfo.xml" \
    "share/icons/hicolor/32x32/apps/$APP_ID.png" \
    "share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    share/doc/swatchling/copyright \
    share/man/man1/swatchling.1; do
    [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for program in bin/swatchling libexec/swatchling/swatchling-clipboard-keeper; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
done
echo "ok: every file installed"

desktop-file-validate "$prefix/share/applications/$APP_ID.desktop" ||
    fail "desktop-file-validate rejects the menu entry"
grep -qx "Icon=$APP_ID" "$prefix/share/applications/$APP_ID.desktop" ||
    fail "the menu entry does not name the icon by the application id"
grep -qx "Exec=swatchling" "$prefix/share/applications/$APP_ID.desktop" ||
    fail "the menu entry does not start swatchling"
echo "ok: desktop-file-validate"

# A build names a homepage only when given one (SWATCHLING_HOMEPAGE); without
# it the one complaint allowed is that it is missing, which AppStream 1.0
# counts a warning and older versions do not.
metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
homepage=$(sed -n 's/^SWATCHLING_HOMEPAGE:STRING=//p' "$BUILD_DIR/CMakeCache.txt")
if [ -n "$homepage" ]; then
    grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the metainfo lacks the homepage"
fi
if ! appstreamcli validate --no-net "$metainfo" >"$prefix/appstream.log" 2>&1; then
    [ -z "$homepage" ] && grep -q '^W: .*url-homepage-missing' "$prefix/appstream.log" &&
        ! grep -v 'url-homepage-missing' "$prefix/appstream.log" | grep -q '^[EW]: ' ||
        fail "appstreamcli rejects the metainfo: $(cat "$prefix/appstream.log")"
    echo "ok: appstreamcli asks for a homepage, which this build was not given"
fi
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" \
    "$prefix/share/metainfo/$APP_ID.metainfo.xml" || fail "the metainfo does not launch the menu entry"
echo "ok: appstreamcli validate"

identify -format '%w x %h, %k colours' "$prefix/share/icons/hicolor/32x32/apps/$APP_ID.png" \
    >"$prefix/icon-info"
info=$(cat "$prefix/icon-info")
[[ "$info" == "32 x 32, "* ]] || fail "the 32-pixel icon is $info"
colours=${info#*, }
colours=${colours% colours}
[ "$colours" -le 16 ] || fail "the 32-pixel icon has $colours colours, more than 16"
# The scalable icon draws the same card: at 256 pixels its red swatch is
# where the 32-pixel icon has it, eight times further in.
rsvg-convert -w 256 -h 256 "$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    -o "$prefix/icon-256.png" || fail "the scalable icon does not render"
for size in 32 256; do
    [ "$size" = 32 ] && file="$prefix/share/icons/hicolor/32x32/apps/$APP_ID.png" || file="$prefix/icon-256.png"
    at=$((5 * size / 32))
    pixel=$(convert "$file" -crop "1x1+$at+$at" -format '%[hex:p{0,0}]' info:-)
    [[ "$pixel" == FF0000* ]] || fail "the $size-pixel icon shows #$pixel where its red swatch belongs"
done
# The 32-pixel icon is the scalable one as a renderer draws it at that size,
# pixel for pixel: the build renders the drawing itself.
rsvg-convert -w 32 -h 32 "$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    -o "$prefix/icon-32.png" || fail "the scalable icon does not render at 32 pixels"
# compare says by its status whether the images are the same (0), differ (1)
# or could not be compared; what it prints varies (ImageMagick 6 prints the
# count of pixels that differ, 7 that and a normalised figure, "0 (0)").
status=0
differing=$(compare -metric AE "$prefix/icon-32.png" \
    "$prefix/share/icons/hicolor/32x32/apps/$APP_ID.png" null: 2>&1) || status=$?
case $status in
    0) ;;
    1) fail "the 32-pixel icon differs from the scalable one drawn at 32 pixels: compare -metric AE says $differing" ;;
    *) fail "the icons could not be compared: $differing" ;;
esac
echo "ok: icons ($info)"
echo "install: all checks passed"
