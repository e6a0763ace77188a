#!/usr/bin/env bash
# Times the test command the way a newcomer meets it: on a fresh Debian
# root (debootstrap minbase plus sudo and git) of this machine's release or
# another, as a user without root who has sudo, with the repository cloned
# at one commit, on a few cores only.
#
#   sudo bench/fresh_root.sh [options] [REVISION] [-- TEST_ARGS...]
#     REVISION       branch, tag or commit of this repository (default HEAD)
#     TEST_ARGS      passed to scripts/test.sh (e.g. --windows)
#     --release NAME the root's Debian release, such as bookworm or trixie
#                    (default: this machine's)
#     --cpus LIST    cores to run on, as taskset takes them (default 0,1)
#     --dir DIR      where the roots and logs go
#                    (default /var/tmp/swatchling-fresh-root)
#     --keep         keep the root afterwards (it is deleted otherwise)
#     --name NAME    name of this run's root and log (default: time stamp)
#
# The minbase root of each release is made once in DIR/base-RELEASE, from
# the Debian archive this machine's apt uses, and copied for every run, so a
# run starts from the same fresh system each time. The run gets its own
# /proc, /sys, /dev, /dev/pts, /dev/shm and an empty /tmp, in a mount
# namespace of its own; all of them are unmounted at the end, and any
# process still running in the root is ended. The tests run in a network
# namespace of their own, so that their X servers and compositors (whose
# abstract sockets live in the network namespace) never meet this
# machine's; the packages are installed before, with the network.
#
# Needs debootstrap and GNU time on this machine (scripts/install-deps.sh
# root installs them).
#
# Prints, and writes to DIR/NAME.log with a time on every line, the test
# command's output; at the end the wall time of each step and the ctest
# time by label as the test command reports them, the total, and the
# machine's load average (sampled every 30 s) to judge how busy the shared
# machine was.
set -euo pipefail

original_args=("$@")
cpus=0,1
dir=/var/tmp/swatchling-fresh-root
keep=false
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
name=$(date -u +%Y%m%d-%H%M%S)
revision=HEAD
test_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --cpus) cpus=$2; shift 2 ;;
        --dir) dir=$2; shift 2 ;;
        --keep) keep=true; shift ;;
        --name) name=$2; shift 2 ;;
        --release) release=$2; shift 2 ;;
        --) shift; test_args=("$@"); break ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) revision=$1; shift ;;
    esac
done
[ -n "$release" ] || { echo "this machine names no release; give --release" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap, chroot and mounts need it)" >&2; exit 1; }
# The run's mounts live in a mount namespace of this script's own: whatever
# happens to it, they never show in the machine's.
# It runs from a copy of itself: bash reads a script as it goes, and the
# checkout may change during a long run.
if [ -z "${FRESH_ROOT_NAMESPACE:-}" ]; then
    self=$(mktemp)
    cp "$0" "$self"
    exec env FRESH_ROOT_NAMESPACE=1 FRESH_ROOT_REPO="$(cd "$(dirname "$0")/.." && pwd -P)" \
        FRESH_ROOT_SELF="$self" unshare --mount --propagation private bash "$self" "${original_args[@]}"
fi
rm -f "$FRESH_ROOT_SELF"

repo=$FRESH_ROOT_REPO
commit=$(git -C "$repo" rev-parse --verify "$revision^{commit}")
mkdir -p "$dir"
dir=$(cd "$dir" && pwd -P)
base=$dir/base-$release
root=$dir/$name
log=$dir/$name.log
user=newcomer

# The minbase root of each release: from the Debian archive this machine's
# apt uses, with its entries for its own release (and that release's updates
# and security suites) renamed for the root's.
source "$repo/scripts/debian-root.sh"
add_user() {
    chroot "$1" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$1/etc/sudoers.d/$user"
    chmod 440 "$1/etc/sudoers.d/$user"
}
exec 7>"$base.lock"
flock 7
debian_root_bootstrap "$release" "$base" sudo,git add_user
flock -u 7

[ ! -e "$root" ] || { echo "$root exists; give another --name" >&2; exit 1; }
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
clone=/home/$user/swatchling
git clone -q --no-checkout "$repo" "$root$clone"
git -C "$root$clone" checkout -q -B fresh-root "$commit"
chroot "$root" chown -R "$user:$user" "$clone"

cleanup() {
    # Whatever still runs in the root was started by this run, so it ends
    # here, and every mount below the root goes with it.
    debian_root_release "$root"
    if ! $keep; then
        if debian_root_has_mounts "$root"; then
            echo "mounts left in $root; not deleting it" >&2
        else
            rm -rf --one-file-system "$root"
        fi
    fi
    [ -z "${load_pid:-}" ] || kill "$load_pid" 2>/dev/null || true
}
trap cleanup EXIT
debian_root_mount "$root"

(
    while sleep 30; do
        echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
    done
) >"$log.load" &
load_pid=$!

echo "fresh root $root ($release), commit $commit, cores $cpus, scripts/test.sh ${test_args[*]}" | tee "$log"
# Microseconds since the start.
now() { echo $((${EPOCHREALTIME/./} - start)); }
stamped() {
    while IFS= read -r line; do
        t=$(now)
        printf '%5d.%d %s\n' $((t / 1000000)) $((t / 100000 % 10)) "$line"
    done
}
start=0
start=$(now)
status=0
# No display, no terminal, a login environment: as CI and a new shell have it.
as_user=(chroot "$root" /usr/sbin/runuser -u "$user" --
    env -i HOME=/home/$user USER=$user LOGNAME=$user SHELL=/bin/bash LANG=C.UTF-8
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin)
# The Linux form installs its packages first, with the network, and then
# runs in a network namespace of its own (loopback only). The Windows form
# fetches the Qt source through apt while the tests run, so it keeps the
# machine's network.
isolated=()
apt_time=
if [[ " ${test_args[*]} " != *" --windows "* ]]; then
    taskset -c "$cpus" "${as_user[@]}" bash -c "cd $clone && echo '== install missing packages' && scripts/install-deps.sh build tests" \
        </dev/null 2>&1 | stamped | tee -a "$log" || status=$?
    apt_time=$(($(now) / 1000000))
    isolated=(unshare --net sh -c 'ip link set lo up 2>/dev/null; exec "$@"' isolated)
fi
[ "$status" -ne 0 ] ||
    /usr/bin/time -o "$log.cpu" -f "%U s user, %S s system" taskset -c "$cpus" "${isolated[@]}" "${as_user[@]}" \
        bash -c "cd $clone && scripts/test.sh ${test_args[*]}" </dev/null 2>&1 | stamped | tee -a "$log" || status=$?
end=$(now)
# Processor time of everything the run waited for: less sensitive to how
# busy the machine was than the wall time.
cpu=$(tail -n1 "$log.cpu" 2>/dev/null || echo "not measured")

summary=$(
    echo "== summary: scripts/test.sh ${test_args[*]} at $commit on cores $cpus"
    [ -z "$apt_time" ] || echo "packages installed before the run: $apt_time s"
    sed -n '/== time by step/,$p' "$log" | cut -c9-
    echo "ctest time by label (sum of the tests' times):"
    grep -A12 'Label Time Summary' "$log" | grep -E 'sec\*proc' | cut -c9- || true
    echo "wall time, fresh root to end: $((end / 1000000)) s"
    echo "processor time of the run: $cpu"
    echo "machine load during the run: $(cut -d' ' -f2 "$log.load" | sort -n | awk '{a[NR]=$1} END {if (NR) printf "min %s, median %s, max %s", a[1], a[int((NR+1)/2)], a[NR]}')"
    echo "exit status: $status"
)
echo "$summary" | tee -a "$log"
exit "$status"
