#!/usr/bin/env bash
# Installs what is missing, builds Swatchling and runs every test of the
# Linux program: the unit and widget tests, the end-to-end tests on every
# desktop, the installed files and the Debian package, all with the program
# built under the address and undefined-behaviour sanitizers; and a bounded
# fuzzing run of the palette model (clang, with the same sanitizers).
#
#   scripts/test.sh             the Linux program
#   scripts/test.sh --windows   that, the Linux tests again in a fresh root
#                               of each other release (of Debian 12, 13 and
#                               testing, forky), the Debian package as the
#                               archive builds it, and then the Windows
#                               build, its packages and their tests under
#                               Wine
#
# The fresh roots (bench/fresh_root.sh, through sudo when not root) are made
# by debootstrap from this machine's own Debian archive, cached between runs
# in /var/tmp/swatchling-fresh-root, and test the committed HEAD; their
# mounts and the copies they ran in are gone afterwards.
#
# The Debian package is built there in a clean root of Debian 12 and of
# Debian 13 as an ordinary user with umask 002, checked by lintian and
# autopkgtest, and built again under reprotest (scripts/package-deb.sh
# --check --reprotest, through sudo when not root; the roots are cached in
# /var/tmp/swatchling-build-roots), beside the other steps at the lowest
# priority, as the Qt for Windows is.
#
# The Windows form builds the Qt for Windows from Debian 13's source, in a
# Debian 13 root, the first time (scripts/build-qt-windows.sh, through sudo
# when not root; cached in ~/.cache/swatchling), at the lowest priority
# while the Linux tests run. Without --windows nothing for
# Windows is installed, built or looked at.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--windows]" >&2
    exit 2
}
windows=false
# The releases whose Linux tests the full form runs, each in a fresh root of
# its own: the three generations of desktops (Debian 12, 13 and testing), but
# this machine's own, which the tests above have run on.
generations=(bookworm trixie forky)
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
other_releases=()
for release in "${generations[@]}"; do
    [ "$release" = "$host_release" ] || other_releases+=("$release")
done
case "${1:-}" in
    "") ;;
    --windows) windows=true ;;
    *) usage ;;
esac
[ $# -le 1 ] || usage

# Each step says how long it took, and the summary at the end repeats them.
run_start=$SECONDS
step_start=$SECONDS
summary=()
step() {
    step_name=$1
    step_start=$SECONDS
    echo "== $step_name"
}
step_done() {
    local line
    line=$(printf '%-36s %5d s' "$step_name" $((SECONDS - step_start)))
    summary+=("$line")
    echo "== $line"
}

step "install missing packages"
if $windows; then
    scripts/install-deps.sh build tests windows root
else
    scripts/install-deps.sh build tests
fi
step_done

jobs=()
if $windows; then
    # The Qt for Windows takes long to build the first time (later runs
    # reuse it). It builds at the lowest priority while the Linux tests run,
    # which spend much of their time waiting on display servers, in a
    # process group of its own that goes with this script if it stops early.
    # Its session is also a scheduling group of its own where the kernel
    # groups by session (autogroup), against which nice counts for nothing:
    # that group gets the lowest priority too. Without it, on two cores the
    # build took half the processor from the tests, and their waits ran out.
    qt_log=$(mktemp)
    setsid sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 scripts/build-qt-windows.sh' \
        >"$qt_log" 2>&1 &
    qt_pid=$!
    jobs+=("$qt_pid")
    # The package as the archive builds it, for each release, signed by a
    # packager of the test's own with a homepage in a domain kept for
    # examples (the repository names neither).
    package_log=$(mktemp)
    setsid sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null
        umask 002
        export DEBFULLNAME="Package Test" DEBEMAIL=package-test@example.org
        export SWATCHLING_HOMEPAGE=https://swatchling.example.org/
        for release in bookworm trixie; do
            start=$(date +%s)
            nice -n 19 scripts/package-deb.sh --release "$release" --check --reprotest \
                "build/debian-$release" >/dev/null || exit 1
            echo "the package in a clean $release root, checked and built again under reprotest:" \
                "$(($(date +%s) - start)) s"
        done' >"$package_log" 2>&1 &
    package_pid=$!
    jobs+=("$package_pid")
fi
fuzz_log=$(mktemp)
# A job already waited for has given its number back, and another process
# may hold it by now: only this shell's children are ended.
cleanup() {
    local pid
    for pid in "${jobs[@]}"; do
        [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] || continue
        kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
    done
    rm -f "$fuzz_log" "${qt_log:-}" "${package_log:-}"
}
trap cleanup EXIT

# One build of the program and its tests, under the sanitizers, for every
# Linux test; the fuzzer needs clang's libFuzzer and a build of its own.
step "asan build"
cmake --preset asan >/dev/null
cmake --build --preset asan
step_done
step "fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
step_done

# The fuzzer keeps one core busy for its bounded time; the other tests
# mostly wait on display servers, so both run at once.
step "asan tests and the fuzzer beside"
setsid ctest --preset fuzz >"$fuzz_log" 2>&1 &
fuzz_pid=$!
jobs+=("$fuzz_pid")
asan_status=0
ctest --preset asan --parallel "$(($(nproc) + 2))" || asan_status=$?
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
echo "== fuzz tests"
cat "$fuzz_log"
step_done
[ "$asan_status" -eq 0 ] || { echo "the asan tests failed" >&2; exit 1; }
[ "$fuzz_status" -eq 0 ] || { echo "the fuzz test failed" >&2; exit 1; }

if $windows; then
    # The other releases' desktops, one after the other, while the Qt for
    # Windows builds.
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    for other_release in "${other_releases[@]}"; do
        step "the Linux tests in a fresh $other_release root"
        root_status=0
        "${sudo[@]}" bench/fresh_root.sh --release "$other_release" --cpus "$(taskset -pc $$ | sed 's/.*: //')" \
            --name "test-$other_release-$$" HEAD </dev/null || root_status=$?
        step_done
        [ "$root_status" -eq 0 ] || { echo "the Linux tests in the $other_release root failed" >&2; exit 1; }
    done

    step "wait for the Debian package in clean roots"
    if ! wait "$package_pid"; then
        tail -n 200 "$package_log" >&2
        echo "the Debian package in a clean root failed" >&2
        exit 1
    fi
    grep '^the package in a clean' "$package_log"
    step_done

    # The Windows tests make the zip and the installer from the build first.
    step "wait for the Qt for Windows"
    if ! wait "$qt_pid"; then
        cat "$qt_log" >&2
        exit 1
    fi
    grep -v '^/' "$qt_log" || true
    step_done
    step "windows build"
    cmake --preset windows >/dev/null
    cmake --build --preset windows
    step_done
    step "windows packages and tests"
    ctest --preset windows --parallel "$(nproc)"
    step_done
fi

echo "== time by step"
printf '%s\n' "${summary[@]}"
printf '%-36s %5d s\n' "total" $((SECONDS - run_start))
if ! $windows; then
    echo "Windows tests not run: scripts/test.sh --windows runs them too."
fi
