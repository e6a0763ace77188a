#!/usr/bin/env bash
# Builds Swatchling's Debian packages the way Debian builds its own: first
# the source package, signed by its packager, then the binary packages from
# it by debhelper (debian/), in a clean Debian root of the release asked for
# or on this machine.
#
#   scripts/package-deb.sh [--release NAME | --host | --source] [--check] [--reprotest]
#                          [--roots DIR] [OUT_DIR]
#     --release NAME  build in a clean root of that Debian release, such as
#                     bookworm or trixie (the default: this machine's); made
#                     by debootstrap from this machine's apt archive, with
#                     build-essential and the Build-Depends alone; needs root
#                     (it uses sudo when not run as root)
#     --host          build on this machine, whose Build-Depends must be
#                     installed (sudo apt-get build-dep ./ in the signed tree)
#     --source        the source package alone
#     --check         then check them, in a second clean root of the release:
#                     lintian --pedantic must report no tag on the source
#                     and the binaries, and autopkgtest (the null runner,
#                     debian/tests) must pass
#     --reprotest     then build the source package again under reprotest,
#                     in a third clean root of the release, with its default
#                     variations, user and group included: the packages
#                     must be the same bytes (OUT_DIR/reprotest holds the
#                     log, and the diffoscope of any difference)
#     --roots DIR     where the clean roots are kept
#                     (default /var/tmp/swatchling-build-roots)
#     OUT_DIR         where the packages go (default build/debian)
#
# The packager is DEBFULLNAME and DEBEMAIL, as for dch: they sign the
# changelog's latest entry and fill in the Maintainer field, in a copy of the
# tree (the repository names no packager). SWATCHLING_HOMEPAGE, when given,
# becomes the Homepage field and the AppStream data's homepage (the
# repository names none; AppStream 1.0's validator requires one).
#
# Leaves in OUT_DIR the source package (swatchling_VERSION.dsc and
# .tar.xz), the signed tree it was made from (swatchling-VERSION/), and the
# binary packages with their .buildinfo and .changes; prints the path of
# the .changes (of the .dsc with --source).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd -P)

mode=root
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
roots=/var/tmp/swatchling-build-roots
out_dir=
check=false
reprotest=false
while [ $# -gt 0 ]; do
    case "$1" in
        --release) mode=root; release=$2; shift 2 ;;
        --host) mode=host; shift ;;
        --source) mode=source; shift ;;
        --check) check=true; shift ;;
        --reprotest) reprotest=true; shift ;;
        --roots) roots=$2; shift 2 ;;
        -*) echo "package-deb.sh: unknown option $1" >&2; exit 2 ;;
        *) out_dir=$1; shift ;;
    esac
done
if { $check || $reprotest; } && [ "$mode" != root ]; then
    echo "package-deb.sh: --check and --reprotest run in clean roots: give --release, not --host or --source" >&2
    exit 2
fi
out_dir=$(realpath -m "${out_dir:-build/debian}")
roots=$(realpath -m "$roots")

if [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; then
    echo "package-deb.sh: set DEBFULLNAME and DEBEMAIL to your name and e-mail address," \
        "as for dch: the package and its changelog name you as the packager" >&2
    exit 2
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
root=$roots/$release
# The Debian policy version (three parts) that RELEASE's archive carries, or
# this machine's with no release.
policy_version() {
    local show=(apt-cache show --no-all-versions debian-policy)
    if [ -n "$1" ]; then
        "${sudo[@]}" "$source_dir/scripts/debian-root.sh" "$1" "$root" -- "${show[@]}"
    else
        "${show[@]}"
    fi 2>/dev/null | sed -n 's/^Version: \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p'
}

# The newest debhelper compatibility level that RELEASE's debhelper (or this
# machine's, with no release) offers as stable: the highest debhelper-compat
# it provides.
compat_level() {
    local show=(apt-cache show --no-all-versions debhelper)
    if [ -n "$1" ]; then
        "${sudo[@]}" "$source_dir/scripts/debian-root.sh" "$1" "$root" -- "${show[@]}"
    else
        "${show[@]}"
    fi 2>/dev/null | sed -n 's/^Provides: //p' | tr ',' '\n' |
        sed -n 's/^ *debhelper-compat (= \([0-9]*\))$/\1/p' | sort -n | tail -n 1
}

# Makes ROOT hold PACKAGES (comma-separated) and the source package's
# Build-Depends, installed from the archive.
build_depends() {
    "${sudo[@]}" "$source_dir/scripts/debian-root.sh" --packages "$2" --bind "$out_dir" "$release" "$1" -- \
        env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends "$dsc" >&2
}

version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
tree=$out_dir/swatchling-$version
mkdir -p "$out_dir"
rm -rf "$tree" "$out_dir"/swatchling_"$version"* "$out_dir"/swatchling-dbgsym_"$version"_* "$out_dir/build"
mkdir -p "$tree"

# The tree as committed (with what is not yet, out of ignored files), or out
# of a checkout every file but the builds; modes as git keeps them, whatever
# the umask, so that the source package is the same for every packager.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
        tar -c --no-recursion --null -T - | tar -x -C "$tree"
else
    tar -c --exclude=./build --exclude=./debian/.debhelper . | tar -x -C "$tree"
fi
chmod -R u+rwX,go+rX,go-w "$tree"

# Signed by the packager, with the homepage the packager gives.
packager="$DEBFULLNAME <$DEBEMAIL>"
escaped=$(printf '%s\n' "$packager" | sed 's/[\/&]/\\&/g')
sed -i "s/@DEBFULLNAME@ <@DEBEMAIL@>/$escaped/" "$tree/debian/control" "$tree/debian/changelog"
if [ -n "${SWATCHLING_HOMEPAGE:-}" ]; then
    homepage=$(printf '%s\n' "$SWATCHLING_HOMEPAGE" | sed 's/[\/&]/\\&/g')
    sed -i "0,/^Standards-Version:/s//Homepage: $homepage\n&/" "$tree/debian/control"
fi

# The packaging follows the policy named in Standards-Version; a release
# whose archive carries an older policy (and a lintian that knows no newer
# one) gets its source declared against that one, as a backport would be.
[ "$mode" = root ] || release=
policy=$(policy_version "$release")
declared=$(sed -n 's/^Standards-Version: *//p' "$tree/debian/control")
if [ -n "$policy" ] && dpkg --compare-versions "$policy" lt "$declared"; then
    sed -i "s/^Standards-Version: .*/Standards-Version: $policy/" "$tree/debian/control"
fi
# Policy 4.7.3 made Priority optional the default, as dpkg of that
# generation made Rules-Requires-Root no: declared against it, the source
# names neither.
declared=$(sed -n 's/^Standards-Version: *//p' "$tree/debian/control")
if dpkg --compare-versions "$declared" ge 4.7.3; then
    sed -i '/^Priority: optional$/d; /^Rules-Requires-Root: no$/d' "$tree/debian/control"
fi
# Likewise the debhelper compatibility level: a release whose debhelper
# offers the declared one only as under development gets the newest it
# calls stable.
compat=$(compat_level "$release")
declared=$(sed -n 's/^ *debhelper-compat (= \([0-9]*\)).*/\1/p' "$tree/debian/control")
if [ -n "$compat" ] && [ "$compat" -lt "$declared" ]; then
    sed -i "s/^\( *debhelper-compat (= \)[0-9]*)/\1$compat)/" "$tree/debian/control"
fi

(cd "$out_dir" && dpkg-source -b "swatchling-$version") >&2
dsc=$out_dir/swatchling_$version.dsc
if [ "$mode" = source ]; then
    echo "$dsc"
    exit 0
fi

# The binary packages, from the source package unpacked afresh. Unless
# DEB_BUILD_OPTIONS says how many, as many jobs as the processors this runs
# on: dpkg-buildpackage counts every processor of the machine, also those a
# taskset or cpuset keeps it off.
build_script='set -e; mkdir "$1/build"; cd "$1/build"
    case " ${DEB_BUILD_OPTIONS:-} " in
        *" parallel="*) ;;
        *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
    esac
    dpkg-source -x "../swatchling_$2.dsc" swatchling >&2
    cd swatchling && dpkg-buildpackage -us -uc -b >&2'
if [ "$mode" = host ]; then
    if ! (cd "$tree" && dpkg-checkbuilddeps) 2>"$out_dir/builddeps.log"; then
        cat "$out_dir/builddeps.log" >&2
        echo "package-deb.sh: install the build dependencies first: (cd $tree && sudo apt-get build-dep ./)" >&2
        exit 1
    fi
    sh -c "$build_script" build "$out_dir" "$version"
else
    [ -n "$release" ] || { echo "package-deb.sh: this machine names no release; give --release" >&2; exit 2; }
    # The builder is whoever runs this (the user behind sudo), and never root:
    # run as root, the build runs as nobody.
    builder=${SUDO_UID:-$(id -u)}:${SUDO_GID:-$(id -g)}
    [ "${builder%%:*}" -ne 0 ] || builder=65534:65534
    chown "$builder" "$out_dir"
    # Build-essential and the source package's Build-Depends, installed from
    # the archive; then the build, as the builder, with no network.
    build_depends "$root" build-essential,fakeroot
    "${sudo[@]}" "$source_dir/scripts/debian-root.sh" --bind "$out_dir" --user "$builder" --no-network \
        "$release" "$root" -- sh -c "umask $(umask); $build_script" build "$out_dir" "$version"
fi
arch=$(cd "$out_dir/build/swatchling" && dpkg-architecture -qDEB_HOST_ARCH)
changes=swatchling_${version}_$arch.changes
for f in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* [^ ]* [^ ]* //p' "$out_dir/build/$changes") "$changes"; do
    cp "$out_dir/build/$f" "$out_dir/"
done

if $check; then
    # lintian prints nothing for a package it has no tag for; autopkgtest
    # installs the packages and the tests' dependencies in the check root.
    "${sudo[@]}" "$source_dir/scripts/debian-root.sh" --packages lintian,autopkgtest --bind "$out_dir" \
        "$release" "$root-check" -- sh -c 'cd "$1" && rm -rf autopkgtest &&
            lintian --pedantic --display-info "swatchling_$2.dsc" "$3" >lintian.log 2>&1 || true
            grep -v "^running with root privileges" lintian.log >&2 && exit 1
            autopkgtest --output-dir autopkgtest "$3" "swatchling_$2.dsc" -- null >&2' \
        check "$out_dir" "$version" "$changes"
fi
# reprotest in the root, as root: the first build as root with umask 022,
# the second varied in everything reprotest varies by default, as nobody
# with umask 002 among the rest. In a chroot, from a .dsc, that takes:
# - a host and domain name of the build's own in a UTS namespace that root
#   makes (domain_host.use_sudo): the unprivileged way, "unshare -r --uts",
#   needs a user namespace, which the kernel refuses to a chrooted process;
# - /etc/mtab, which disorderfs's fusermount reads as nobody and a minbase
#   root lacks, and the machine's name (which the root shares) in
#   /etc/hosts, which sudo looks up;
# - for reprotest before 0.7.30, which runs "sudo -h localhost" and sudo
#   1.9.13 and later refuse outside -l (Debian bug 1108550), a sudo first on
#   sudo's secure_path that leaves the -h out, as reprotest 0.7.30 does;
# - the time to fake, given: reprotest takes the source's time from its
#   newest file, finds none under a .dsc (it walks it as a folder), and so
#   fakes the time half the time (0.7.23) or never (0.7.30); the second
#   build runs 398 days ahead, as 0.7.30 picks otherwise;
# and, as above, as many build jobs as the processors this runs on.
reprotest_script='set -e
cd "$1"
[ -e /etc/mtab ] || ln -s ../proc/self/mounts /etc/mtab
grep -q -w -s -- "$(hostname)" /etc/hosts || echo "127.0.1.1 $(hostname)" >>/etc/hosts
rm -f /usr/local/bin/sudo
if dpkg --compare-versions "$(dpkg-query -W -f="\${Version}" reprotest)" lt 0.7.30; then
    printf "%s\n" "#!/bin/sh" "[ \"\$1 \$2\" != \"-h localhost\" ] || shift 2" "exec /usr/bin/sudo \"\$@\"" \
        >/usr/local/bin/sudo
    chmod 755 /usr/local/bin/sudo
fi
rm -rf reprotest
mkdir reprotest
export DEB_BUILD_OPTIONS="parallel=$(nproc)"
reprotest --verbosity 1 --store-dir reprotest/store \
    --variations=+all,user_group.available+=nobody:nogroup,domain_host.use_sudo=1,time.faketimes+=+398days+5hours \
    "swatchling_$2.dsc" -- null >reprotest/log 2>&1'
if $reprotest; then
    # A copy of the build root, the Build-Depends already in it, plus
    # reprotest and what it recommends for its variations (locales-all, so
    # that the varied locale is one the system has).
    if [ ! -f "$root-reprotest/.complete" ]; then
        "${sudo[@]}" flock "$root.lock" sh -c 'rm -rf --one-file-system "$2" "$2.copy" &&
            cp -a "$1" "$2.copy" && mv "$2.copy" "$2"' copy "$root" "$root-reprotest"
    fi
    build_depends "$root-reprotest" \
        build-essential,fakeroot,reprotest,disorderfs,faketime,locales-all,sudo,diffoscope-minimal
    "${sudo[@]}" "$source_dir/scripts/debian-root.sh" --bind "$out_dir" --no-network \
        "$release" "$root-reprotest" -- bash -c "$reprotest_script" \
        reprotest "$out_dir" "$version" || {
        if grep -q '^INFO:reprotest:Running diffoscope' "$out_dir/reprotest/log"; then
            sed -n '/^INFO:reprotest:Running diffoscope/,$p' "$out_dir/reprotest/log" | head -n 200
        else
            grep -v '^\[' "$out_dir/reprotest/log" | tail -n 60
        fi >&2
        echo "package-deb.sh: reprotest: the packages differ, or a build failed (log: $out_dir/reprotest/log)" >&2
        exit 1
    }
    # What was varied, and the result.
    grep -E '^INFO:reprotest.build:|^No differences|^[0-9a-f]{64} ' "$out_dir/reprotest/log" >&2
fi
echo "$out_dir/$changes"
