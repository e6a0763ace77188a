#!/usr/bin/env bash
# Runs bench/run.sh in a Debian root of a release, to measure the program
# against that release's own Qt and X server:
#
#   sudo bench/in_root.sh [options] RELEASE ROOT [-- RUN_ARGS...]
#     RELEASE          the root's Debian release, such as bookworm, trixie
#                      or forky
#     ROOT             the root, made by scripts/debian-root.sh unless it
#                      is there already (it is kept; delete it with
#                      `sudo rm -rf --one-file-system ROOT`)
#     RUN_ARGS         passed to bench/run.sh (default --no-old: the program
#                      against the floors alone)
#     --cpus LIST      cores for the whole run, build included, as taskset
#                      takes them (default 0-3)
#     --revision REV   branch, tag or commit of this repository to measure
#                      (default HEAD)
#
# The tree is cloned at REV into ROOT/srv/swatchling-bench, anew each run,
# where every user can enter it (the clipboard benchmark runs sway as
# nobody). The packages the tests and benchmarks need are installed there
# first, with the network; bench/run.sh then runs with loopback only, so
# that its X server and session bus never meet this machine's. Prints what
# bench/run.sh prints, and keeps it in ROOT.bench.log.
set -euo pipefail

cpus=0-3
revision=HEAD
run_args=(--no-old)
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        --cpus) cpus=$2; shift 2 ;;
        --revision) revision=$2; shift 2 ;;
        --) shift; run_args=("$@"); break ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
[ ${#positional[@]} -eq 2 ] ||
    { echo "usage: bench/in_root.sh [--cpus LIST] [--revision REV] RELEASE ROOT [-- RUN_ARGS...]" >&2; exit 2; }
release=${positional[0]}
root=${positional[1]}
[ "$(id -u)" -eq 0 ] || { echo "run as root (scripts/debian-root.sh needs it)" >&2; exit 1; }

repo=$(cd "$(dirname "$0")/.." && pwd -P)
commit=$(git -C "$repo" rev-parse --verify "$revision^{commit}")
in_root=(taskset -c "$cpus" "$repo/scripts/debian-root.sh" "$release" "$root")
clone=/srv/swatchling-bench

# Made (or found) first, so that the clone has somewhere to go.
"${in_root[@]}" -- true
rm -rf --one-file-system "${root:?}$clone"
git clone -q --no-checkout "$repo" "$root$clone"
git -C "$root$clone" checkout -q -B bench "$commit"
chmod 755 "$root$clone"

"${in_root[@]}" -- bash -c "cd $clone && scripts/install-deps.sh build tests"
echo "== bench/run.sh ${run_args[*]} at $commit in the $release root $root, cores $cpus" |
    tee "$root.bench.log"
"${in_root[@]}" --no-network -- \
    env SWATCHLING_BENCH_CPUS="$cpus" bash -c "cd $clone && exec bench/run.sh \"\$@\"" run \
    "${run_args[@]}" 2>&1 | tee -a "$root.bench.log"
