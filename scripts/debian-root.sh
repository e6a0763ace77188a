#!/usr/bin/env bash
# A Debian root of any release, made by debootstrap (minbase) from the Debian
# archive this machine's apt already uses, and a command run inside it.
#
#   sudo scripts/debian-root.sh [options] RELEASE ROOT -- COMMAND [ARGS...]
#     --packages LIST  Debian packages (comma-separated) the root must hold;
#                      the missing ones are installed before the command
#     --bind DIR       DIR, bound at the same path inside the root (repeatable)
#     --user UID:GID   run the command as this user and group, not as root
#     --no-network     run the command with no network (loopback only)
#
# ROOT is made once and kept (a later run reuses it; delete it with
# `sudo rm -rf --one-file-system ROOT`). The command gets its own /proc, /sys,
# /dev, /dev/pts, /dev/shm and an empty /tmp, in a mount namespace of its own,
# so that none of them ever shows in the machine's; at the end any process
# still running in the root is ended and every mount below it is gone. One
# run at a time uses a root (a lock beside it). Exits with the command's
# status.
#
# Sourced (bench/fresh_root.sh does), it only defines the functions below.

debian_root_host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# The machine's apt entries for its own release and that release's suites
# (updates, security), renamed for RELEASE, as sources.list lines of TYPE
# (deb or deb-src).
debian_root_sources() {
    local release=$1 type=${2:-deb}
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT) $(TARGET_OF)' |
        awk -v host="$debian_root_host_release" -v release="$release" -v type="$type" '
            $4 == "deb" && ($2 == host || index($2, host "-") == 1) {
                print type " " $1 " " release substr($2, length(host) + 1) " " $3
            }' |
        sort -u
}

# The archive of the machine's own release, for debootstrap.
debian_root_mirror() {
    apt-get indextargets --format '$(SITE) $(RELEASE) $(TARGET_OF)' |
        awk -v host="$debian_root_host_release" '$3 == "deb" && $2 == host { print $1; exit }'
}

# Runs debootstrap with ARGS for RELEASE. A debootstrap older than RELEASE
# has no script for it: then a copy of its scripts, in which RELEASE is
# made by the script of the release that is always the newest (sid), serves
# instead, through DEBOOTSTRAP_DIR.
debian_root_debootstrap() {
    local release=$1 scripts=${DEBOOTSTRAP_DIR:-/usr/share/debootstrap} copy status=0
    shift
    if [ -e "$scripts/scripts/$release" ]; then
        debootstrap "$@"
        return
    fi
    [ -e "$scripts/scripts/sid" ] || { echo "debootstrap knows neither $release nor sid" >&2; return 1; }
    copy=$(mktemp -d)
    cp -a "$scripts/." "$copy/"
    ln -s sid "$copy/scripts/$release"
    echo "this debootstrap has no script for $release; making it with sid's" >&2
    DEBOOTSTRAP_DIR=$copy debootstrap "$@" || status=$?
    rm -rf "$copy"
    return "$status"
}

# The archive's index files that apt fetched in ROOT, one per suite.
debian_root_release_files() {
    find "$1/var/lib/apt/lists" -maxdepth 1 \( -name '*_InRelease' -o -name '*_Release' \) | sort
}

# Fetches ROOT's package lists. An archive that is a snapshot serves Release
# files whose Valid-Until has passed, which apt refuses; the lists are
# fetched without that check, and the check is turned off in ROOT for good
# only when one of them has passed (a live archive keeps it). Then records in
# ROOT/etc/debian-root-snapshot the date of each suite it was made from: a
# testing release moves, and that file says which state of it the root
# holds.
debian_root_update() {
    local root=$1 conf=$1/etc/apt/apt.conf.d/99snapshot file until expired=false
    printf 'Acquire::Check-Valid-Until "false";\nAcquire::Check-Date "false";\n' >"$conf"
    chroot "$root" apt-get update -q || return 1
    while IFS= read -r file; do
        until=$(sed -n 's/^Valid-Until: //p' "$file" | head -n1)
        [ -z "$until" ] || [ "$(date -d "$until" +%s)" -ge "$(date +%s)" ] || expired=true
    done < <(debian_root_release_files "$root")
    $expired || rm -f "$conf"
    {
        echo "# The archive's suites this root was made from, and the date of each"
        while IFS= read -r file; do
            printf '%s\t%s\t%s\n' "$(sed -n 's/^Codename: //p' "$file" | head -n1)" \
                "$(sed -n 's/^Date: //p' "$file" | head -n1)" "$(basename "$file")"
        done < <(debian_root_release_files "$root")
    } >"$root/etc/debian-root-snapshot"
}

# Makes ROOT, a minbase root of RELEASE with the packages INCLUDE
# (comma-separated, may be empty), unless it is complete already; SETUP, when
# given, is a command run with ROOT as its last argument before the root
# counts as complete. Run as root, in a mount namespace of one's own
# (debootstrap mounts /proc and /sys in the root while it works).
debian_root_bootstrap() {
    local release=$1 root=$2 include=$3 mirror
    shift 3
    [ ! -f "$root/.complete" ] || return 0
    [ -n "$debian_root_host_release" ] || { echo "this machine names no Debian release" >&2; return 1; }
    mirror=$(debian_root_mirror)
    [ -n "$mirror" ] || { echo "no Debian archive for $debian_root_host_release in this machine's apt" >&2; return 1; }
    debian_root_release "$root"
    rm -rf --one-file-system "$root"
    echo "making the $release minbase root in $root from $mirror (log: $root.log)" >&2
    debian_root_debootstrap "$release" --variant=minbase ${include:+"--include=$include"} \
        "$release" "$root" "$mirror" >"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; return 1; }
    rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
    debian_root_sources "$release" >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    debian_root_update "$root" >>"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; return 1; }
    [ $# -eq 0 ] || "$@" "$root"
    chroot "$root" apt-get clean
    touch "$root/.complete"
}

# Mounts what a program in ROOT expects: the root itself as a mount of its
# own, so that a root made inside it (the full test form in a fresh root
# makes one of Debian 13) can have a mount namespace of its own too, then
# /proc, /sys, the machine's cgroup2 hierarchy at /sys/fs/cgroup where it
# has one (as a system booted with systemd has it: the GNOME session test
# places mutter in a user unit's control group there), /dev, /dev/pts, and
# a /dev/shm and /tmp of its own.
debian_root_mount() {
    local root=$1
    mountpoint -q "$root" || mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    ! awk '$3 == "cgroup2" { found = 1 } END { exit !found }' /proc/self/mounts ||
        mount -t cgroup2 cgroup2 "$root/sys/fs/cgroup" || true
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
}

# Ends every process whose root is ROOT or a root inside it, and unmounts
# everything below ROOT, the deepest first. A root of the same name inside
# another root (a run of this script inside a fresh root, beside one outside
# it) is another directory: each process's root is compared as a directory,
# not by its name.
debian_root_release() {
    local root=$1 pid process_root mount_point
    for pid in /proc/[0-9]*; do
        process_root=$(readlink "$pid/root" 2>/dev/null) || continue
        case "$process_root" in
            "$root" | "$root"/*)
                [ "$pid/root" -ef "$process_root" ] || continue
                kill -9 "${pid#/proc/}" 2>/dev/null || true
                ;;
        esac
    done
    awk -v prefix="$root/" 'index($2, prefix) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while IFS= read -r mount_point; do
            umount -l "$(printf '%b' "$mount_point")" 2>/dev/null || true
        done
    ! mountpoint -q "$root" || umount -l "$root" 2>/dev/null || true
}

# Whether anything is still mounted below ROOT.
debian_root_has_mounts() {
    awk -v prefix="$1/" 'index($2, prefix) == 1 { found = 1 } END { exit !found }' /proc/self/mounts
}

debian_root_main() {
    local packages="" user="" network=true binds=() release root dir status
    while [ $# -gt 0 ]; do
        case "$1" in
            --packages) packages=$2; shift 2 ;;
            --bind) binds+=("$2"); shift 2 ;;
            --user) user=$2; shift 2 ;;
            --no-network) network=false; shift ;;
            --) shift; break ;;
            -*) echo "unknown option $1" >&2; return 2 ;;
            *) if [ -z "${release:-}" ]; then release=$1; elif [ -z "${root:-}" ]; then root=$1; fi; shift ;;
        esac
    done
    [ -n "${root:-}" ] && [ $# -gt 0 ] ||
        { echo "usage: debian-root.sh [options] RELEASE ROOT -- COMMAND [ARGS...]" >&2; return 2; }
    [ "$(id -u)" -eq 0 ] || { echo "debian-root.sh runs as root (debootstrap, chroot and mounts need it)" >&2; return 1; }
    # The mounts live in a mount namespace of this run's own: whatever
    # happens to it, they never show in the machine's.
    if [ -z "${DEBIAN_ROOT_NAMESPACE:-}" ]; then
        local again=()
        [ -z "$packages" ] || again+=(--packages "$packages")
        [ -z "$user" ] || again+=(--user "$user")
        $network || again+=(--no-network)
        for dir in "${binds[@]}"; do again+=(--bind "$dir"); done
        exec env DEBIAN_ROOT_NAMESPACE=1 unshare --mount --propagation private \
            bash "${BASH_SOURCE[0]}" "${again[@]}" "$release" "$root" -- "$@"
    fi
    mkdir -p "$(dirname "$root")"
    root=$(cd "$(dirname "$root")" && pwd -P)/$(basename "$root")
    exec 8>"$root.lock"
    flock 8
    trap "debian_root_release $(printf %q "$root")" EXIT
    debian_root_bootstrap "$release" "$root" ""
    debian_root_mount "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"

    local missing=() p
    for p in ${packages//,/ }; do
        [ "$(chroot "$root" dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] ||
            missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing in the $release root: ${missing[*]} (log: $root.log)" >&2
        {
            chroot "$root" apt-get update -q &&
                chroot "$root" env DEBIAN_FRONTEND=noninteractive \
                    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null &&
                chroot "$root" apt-get clean
        } >>"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; return 1; }
    fi

    for dir in "${binds[@]}"; do
        dir=$(cd "$dir" && pwd -P)
        mkdir -p "$root$dir"
        mount --bind "$dir" "$root$dir"
    done
    local home=/root
    [ -z "$user" ] || home=/tmp
    local run=(chroot ${user:+"--userspec=$user"} "$root"
        env -i HOME="$home" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin
        "$@")
    $network || run=(unshare --net sh -c 'ip link set lo up 2>/dev/null; exec "$@"' isolated "${run[@]}")
    # In the background, so that a signal ends the run at once: the trap on
    # EXIT then ends what runs in the root.
    trap 'exit 143' TERM
    trap 'exit 130' INT
    trap 'exit 129' HUP
    "${run[@]}" &
    status=0
    wait $! || status=$?
    return "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    debian_root_main "$@"; exit $?
fi
