#!/usr/bin/env bash
# The Debian packages as scripts/package-deb.sh makes them from the source
# package on this machine (--host), built as an ordinary user with umask 002
# whatever user runs the tests: lintian --pedantic reports no tag on the
# source or the binaries; two builds that differ in umask, locale, time zone
# and build path give the same bytes; the packager, dependencies,
# permissions, changelog, manual page, stripping and debug symbols are
# Debian's; apt accepts it, and the swatchling inside it starts and copies.
# (scripts/package-deb.sh --check --reprotest builds in a clean root and
# runs lintian, autopkgtest and reprotest's variations there, as the full
# test form does for Debian 12 and 13; see docs/debian-package.md.)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)

# Run by root (as CI runs it), the test runs again as nobody, on a copy of
# the tree that nobody owns, as any user on Debian 13 builds: with umask 002.
if [ "$(id -u)" -eq 0 ]; then
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    chmod 755 "$copy"
    mkdir "$copy/tree" "$copy/home"
    if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
            tar -c --no-recursion --null -T -) | tar -x -C "$copy/tree"
    else
        (cd "$source_dir" && tar -c --exclude=./build .) | tar -x -C "$copy/tree"
    fi
    chown -R 65534:65534 "$copy/tree" "$copy/home"
    status=0
    # From inside the copy: the folder the test was started in may be closed
    # to nobody (a clone in a private temporary folder, as CI makes).
    (cd "$copy/tree" && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$copy/home" \
        bash "$copy/tree/tests/package_test.sh") || status=$?
    exit "$status"
fi
umask 002
source "$source_dir/tests/e2e/harness.sh"
harness_use x11 clipboard
package_deb=$source_dir/scripts/package-deb.sh
echo "ok: building as $(id -un 2>/dev/null || id -u) with umask $(umask)"

# A packager of the test's own; the repository names none.
export DEBFULLNAME="Package Test" DEBEMAIL="package-test@example.org"
# A homepage in a domain kept for examples: the repository names none.
export SWATCHLING_HOMEPAGE=https://swatchling.example.org/
packager="$DEBFULLNAME <$DEBEMAIL>"
unset SOURCE_DATE_EPOCH

# Without a packager there is no package, and the message says what to set;
# the committed tree, unsigned, does not build either.
if env -u DEBFULLNAME "$package_deb" --host "$work_dir/nobody" >"$work_dir/nobody.log" 2>&1; then
    fail "a package was made without DEBFULLNAME"
fi
grep -q "DEBFULLNAME and DEBEMAIL" "$work_dir/nobody.log" ||
    fail "no clear message without a packager: $(cat "$work_dir/nobody.log")"
[ ! -e "$work_dir/nobody" ] || fail "something was built without a packager"
if (cd "$source_dir" && make -s -n -f debian/rules clean) >"$work_dir/unsigned.log" 2>&1; then
    fail "debian/rules accepts the unsigned tree"
fi
grep -q "sign the source first" "$work_dir/unsigned.log" ||
    fail "no clear message from the unsigned tree: $(cat "$work_dir/unsigned.log")"
echo "ok: no packager, no package: $(cat "$work_dir/nobody.log")"

# Two builds at once, each from the source package: one with umask 002 in
# UTF-8 at UTC, the other deeper elsewhere with umask 022 in the C locale
# fourteen hours east.
(umask 002 && LC_ALL=C.UTF-8 TZ=UTC setsid "$package_deb" --host "$work_dir/one") \
    >"$work_dir/one.out" 2>"$work_dir/one.log" &
one_pid=$!
started_pids+=($one_pid)
(umask 022 && LC_ALL=C TZ=XYZ-14 setsid "$package_deb" --host "$work_dir/elsewhere/further/down") \
    >"$work_dir/again.out" 2>"$work_dir/again.log" &
again_pid=$!
started_pids+=($again_pid)
wait "$one_pid" || fail "package-deb.sh failed: $(tail -n 30 "$work_dir/one.log")"
wait "$again_pid" || fail "package-deb.sh elsewhere failed: $(tail -n 30 "$work_dir/again.log")"
changes=$(cat "$work_dir/one.out")
out=$(dirname "$changes")
again=$(dirname "$(cat "$work_dir/again.out")")
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$out/swatchling_${version}_$arch.deb
dbgsym=$out/swatchling-dbgsym_${version}_$arch.deb
for f in "$deb" "$dbgsym" "$out/swatchling_$version.dsc" "$out/swatchling_$version.tar.xz"; do
    [ -s "$f" ] || fail "not built: ${f#"$out/"}"
    if ! cmp -s "$f" "$again/${f#"$out/"}"; then
        command -v diffoscope >/dev/null && diffoscope "$f" "$again/${f#"$out/"}" | head -n 60 >&2
        fail "two builds differ: ${f#"$out/"}"
    fi
done
echo "ok: two builds give the same source package and packages ($(stat -c %s "$deb") bytes)"

lintian --pedantic --display-info "$out/swatchling_$version.dsc" "$changes" >"$work_dir/lintian.log" 2>&1 ||
    fail "lintian failed: $(cat "$work_dir/lintian.log")"
[ ! -s "$work_dir/lintian.log" ] || fail "lintian: $(cat "$work_dir/lintian.log")"
echo "ok: lintian --pedantic reports no tag on the source or the binaries"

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

# Whoever built it, with whatever umask: owned by root, directories and
# programs 0755, other files 0644, all stamped with the latest release's time.
stamp=$(TZ=UTC date -d "@$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -STimestamp)" '+%Y-%m-%d %H:%M')
odd=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv |
    grep -v -E "^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) root/root .* $stamp " || true)
[ -z "$odd" ] || fail "not owned by root as 0755 or 0644, or not stamped $stamp: $odd"
odd=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | grep '^-rwx' | grep -v -E ' \./usr/(bin|libexec/swatchling)/' || true)
[ -z "$odd" ] || fail "executable but no program: $odd"
echo "ok: every file root's, 0755 or 0644, stamped $stamp"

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
# The debug symbols in the -dbgsym package, where gdb looks for them by
# build id.
dpkg-deb -x "$dbgsym" "$work_dir/dbgsym"
for program in "$SWATCHLING" "$KEEPER"; do
    id=$(build_id "$program")
    debug=$work_dir/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -n "$id" ] && [ -f "$debug" ] && [ "$(build_id "$debug")" = "$id" ] ||
        fail "swatchling-dbgsym holds no debug information for ${program#"$root"}"
    readelf -SW "$debug" 2>/dev/null | grep -q ' \.debug_info ' || fail "${debug#"$work_dir/dbgsym"} holds no .debug_info"
done
echo "ok: stripped, hardened ($(grep -c ': yes' "$work_dir/hardening.log") checks yes), debug symbols in swatchling-dbgsym"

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
