#!/usr/bin/env bash
# The packaging script, scripts/package-deb.sh, makes a Debian package that
# lintian accepts, with its packager, changelog and manual page as Debian
# wants them, a stripped and hardened program, and the same bytes from two
# builds of one commit in two folders; apt accepts it, and the swatchling
# inside it starts and copies.
source "$(dirname "$0")/e2e/harness.sh"
harness_use x11 clipboard
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
package_deb=$source_dir/scripts/package-deb.sh

# A packager of the test's own; the repository names none.
export DEBFULLNAME="Package Test" DEBEMAIL="package-test@example.org"
# A homepage in a domain kept for examples: the repository names none.
export SWATCHLING_HOMEPAGE=https://swatchling.example.org/
packager="$DEBFULLNAME <$DEBEMAIL>"
unset SOURCE_DATE_EPOCH

# Without a packager there is no package, and the message says what to set.
if env -u DEBFULLNAME "$package_deb" "$work_dir/nobody" >"$work_dir/nobody.log" 2>&1; then
    fail "a package was made without DEBFULLNAME"
fi
grep -q "DEBFULLNAME and DEBEMAIL" "$work_dir/nobody.log" ||
    fail "no clear message without a packager: $(cat "$work_dir/nobody.log")"
[ ! -e "$work_dir/nobody" ] || fail "something was built without a packager"
echo "ok: no packager, no package: $(cat "$work_dir/nobody.log")"

# The time stamp every file gets: the last commit's, or out of a checkout
# the latest release's in the changelog.
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    epoch=$(git -C "$source_dir" log -1 --format=%ct)
else
    epoch=$(date -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/data/changelog" | head -n1)" +%s)
fi

# One build here, with no time stamp given; another from a copy of the source
# elsewhere, deeper, given the same time stamp, as a release tarball would be.
# The two are independent, and build at the same time.
copy=$work_dir/elsewhere/further/down/swatchling
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
    find . -path ./build -prune -o -type f -print0) |
    (cd "$source_dir" && xargs -0 sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh) |
    (cd "$source_dir" && tar -c --null -T -) | tar -x -C "$copy"
setsid "$package_deb" "$work_dir/one" >"$work_dir/one.out" 2>"$work_dir/one.log" &
one_pid=$!
started_pids+=($one_pid)
SOURCE_DATE_EPOCH=$epoch setsid "$copy/scripts/package-deb.sh" \
    >"$work_dir/again.out" 2>"$work_dir/again.log" &
again_pid=$!
started_pids+=($again_pid)
wait "$one_pid" || fail "package-deb.sh failed: $(tail -n 30 "$work_dir/one.log")"
wait "$again_pid" || fail "package-deb.sh in the copy failed: $(tail -n 30 "$work_dir/again.log")"
deb=$(cat "$work_dir/one.out")
again=$(cat "$work_dir/again.out")
cmp "$deb" "$again" || fail "two builds of one commit differ: $deb $again"
echo "ok: two builds in two folders give the same $(stat -c %s "$deb") bytes"

stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
others=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv | grep -v " $stamp " || true)
[ -z "$others" ] || fail "files not stamped $stamp: $others"
echo "ok: every file stamped $stamp, the last commit"

lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work_dir/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work_dir/lintian.log")"
sed -n 's/^[IP]: /lintian, not failing: /p' "$work_dir/lintian.log"
echo "ok: lintian finds no error or warning"

[ "$(dpkg-deb -f "$deb" Maintainer)" = "$packager" ] ||
    fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not the packager"
long=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
[ -z "$long" ] || fail "description lines over 80 columns: $long"
depends=$(dpkg-deb -f "$deb" Depends)
[ "$(dpkg-deb -f "$deb" Homepage)" = "$SWATCHLING_HOMEPAGE" ] ||
    fail "Homepage is '$(dpkg-deb -f "$deb" Homepage)', not the one given"
# Qt's core library by the package that holds it here (libqt6core6t64 on
# Debian 13, after the 64-bit time transition).
qt_core=$(dpkg-query -S '*/libQt6Core.so.6' | head -n1 | cut -d: -f1)
[ -n "$qt_core" ] || fail "no installed package holds libQt6Core.so.6"
for needed in libqt6widgets6 libqt6gui6 "$qt_core" libc6 qt6-qpa-plugins libxcb1; do
    grep -q -E "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
! grep -q xclip <<<"$depends" || fail "Depends still names xclip, which the keeper replaced: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, wl-clipboard" ] ||
    fail "qt6-wayland and wl-clipboard are not recommended: $(dpkg-deb -f "$deb" Recommends)"
echo "ok: Maintainer: $packager; Depends: $depends"

root=$work_dir/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/swatchling
man_page=$root/usr/share/man/man1/swatchling.1.gz
# gzip -9n: no name and no time in the header (flags 0, time 0), maximum
# compression (extra flags 2).
for gz in "$doc/changelog.gz" "$man_page"; do
    [ -s "$gz" ] || fail "not in the package: ${gz#"$root"}"
    header=$(od -An -tx1 -N10 "$gz" | tr -d ' \n')
    [[ "$header" == 1f8b08000000000002* ]] || fail "${gz#"$root"} is not gzip -9n: $header"
done
zcat "$doc/changelog.gz" >"$work_dir/changelog"
[ "$(dpkg-parsechangelog -l "$work_dir/changelog" -SVersion)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's latest entry is not the package's version"
[ "$(dpkg-parsechangelog -l "$work_dir/changelog" -SMaintainer)" = "$packager" ] ||
    fail "the changelog is not signed by the packager"
echo "ok: changelog and manual page compressed as Debian wants"

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" >"$work_dir/man.txt" 2>"$work_dir/man.log" ||
    fail "man cannot render the manual page: $(cat "$work_dir/man.log")"
[ ! -s "$work_dir/man.log" ] || fail "man warns: $(cat "$work_dir/man.log")"
mandoc -T lint -W warning "$man_page" >"$work_dir/mandoc.log" 2>&1 ||
    fail "mandoc -T lint: $(cat "$work_dir/mandoc.log")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section" "$work_dir/man.txt" || fail "the manual page has no $section section"
done
for variable in QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY XDG_SESSION_TYPE; do
    grep -q "^ *$variable\$" "$work_dir/man.txt" || fail "the manual page does not explain $variable"
done
echo "ok: the manual page renders without warnings ($(wc -l <"$work_dir/man.txt") lines)"

SWATCHLING="$root/usr/bin/swatchling"
KEEPER="$root/usr/libexec/swatchling/swatchling-clipboard-keeper"
# Debian 12's flags give all of these; stack clash protection (reported, not
# judged) and control flow integrity came into Debian's flags after it.
# hardening-check 2.25 also checks branch protection, which only arm64 has.
# The keeper's few reads and copies are all of sizes the compiler proves
# safe, so none is left for the fortified functions to check.
hardening_options=(--nocfprotection)
if grep -q -- --nobranchprotection <<<"$(hardening-check --help 2>&1 || true)"; then
    hardening_options+=(--nobranchprotection)
fi
for program in "$SWATCHLING" "$KEEPER"; do
    sections=$(readelf -SW "$program")
    if grep -q -E ' \.(symtab|debug_[a-z]+|comment) ' <<<"$sections"; then
        fail "${program#"$root"} is not stripped: $(grep -E ' \.(symtab|debug_|comment)' <<<"$sections")"
    fi
    unjudged=("${hardening_options[@]}")
    [ "$program" != "$KEEPER" ] || unjudged+=(--nofortify)
    hardening-check "${unjudged[@]}" "$program" >"$work_dir/hardening.log" 2>&1 ||
        fail "hardening-check ${program#"$root"}: $(cat "$work_dir/hardening.log")"
done
build_id() { readelf -n "$1" 2>/dev/null | sed -n "s/.*Build ID: //p"; }
debug=$work_dir/one/swatchling.debug
[ -n "$(build_id "$SWATCHLING")" ] && [ "$(build_id "$debug")" = "$(build_id "$SWATCHLING")" ] ||
    fail "the debug information beside the package is not the program's"
readelf -SW "$debug" | grep -q ' \.debug_info ' || fail "swatchling.debug holds no debug information"
echo "ok: stripped, hardened ($(grep -c ': yes' "$work_dir/hardening.log") checks yes), debug information apart"

apt-get install --simulate --no-install-recommends "$deb" >"$work_dir/apt.log" 2>&1 ||
    fail "apt would not install the package: $(cat "$work_dir/apt.log")"
grep -q "^Inst swatchling " "$work_dir/apt.log" || fail "apt plans no install: $(cat "$work_dir/apt.log")"
echo "ok: apt installs it on this system"

[ -f "$root/usr/share/applications/org.swatchling.Swatchling.desktop" ] ||
    fail "the package lacks the menu entry"
# An address-space limit below what the toolkit needs: the one line and
# status 1, before any display is tried (the sanitizer build cannot run
# under such a limit at all, so the packaged program is the one to ask).
status=0
(ulimit -v 262144 && env -u DISPLAY -u WAYLAND_DISPLAY "$SWATCHLING") >"$work_dir/out" \
    2>"$work_dir/err" </dev/null || status=$?
[ "$status" -eq 1 ] && [ ! -s "$work_dir/out" ] && [ "$(wc -l <"$work_dir/err")" -eq 1 ] &&
    grep -q "^swatchling: the address-space limit (ulimit -v) of 262144 KiB is below" "$work_dir/err" ||
    fail "under ulimit -v 262144: status $status, $(cat "$work_dir/err")"
echo "ok: under ulimit -v 262144: $(cat "$work_dir/err")"

start_xvfb
start_swatchling
select_swatch 70 40
point_at_copy
xdotool click 1
expect_clipboard "rgb<0,0.75,0.75>" "the packaged swatchling starts and copies"
echo "package: all checks passed"
