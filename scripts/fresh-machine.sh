#!/usr/bin/env bash
# Runs a command in a fresh Debian 12 (minbase) system that holds a clone of this project's
# committed HEAD and nothing else: the machine a newcomer or CI starts from. Whatever the
# command needs must come from the project's own scripts.
# Usage: scripts/fresh-machine.sh 'COMMAND' [LOG]
#   scripts/fresh-machine.sh 'CI=true bash .ci/run </dev/null'
#   scripts/fresh-machine.sh 'bash scripts/package.sh && bash scripts/check-package.sh'
# Needs root (debootstrap, chroot and mounts; it asks sudo otherwise). The base system is made
# once with debootstrap (a few minutes) and kept in $VARNO_FRESH_CACHE (default
# /var/tmp/varno-fresh-machine); every run starts from a clean copy of it and removes it after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command=${1:?usage: scripts/fresh-machine.sh COMMAND [LOG]}
if [[ $(id -u) -ne 0 ]]; then
  exec sudo VARNO_FRESH_CACHE="${VARNO_FRESH_CACHE:-}" "$0" "$@"
fi
cache=${VARNO_FRESH_CACHE:-/var/tmp/varno-fresh-machine}
log=${2:-$cache/last.log}
mkdir -p "$cache"
case $log in /*) ;; *) log=$PWD/$log ;; esac

# The Debian mirror this machine already uses, from either form of apt's source lists (the
# archive's root ends in /debian; the security archive is another).
sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
mirror=$(cat "${sources[@]}" 2>/dev/null | grep -v '^[[:space:]]*#' \
  | grep -oE 'https?://[^[:space:]]+/debian/?([[:space:]]|$)' | head -n 1 | tr -d '[:space:]' || true)
[[ -n $mirror ]] || { echo "fresh-machine.sh: no Debian mirror in the apt sources" >&2; exit 2; }

base=$cache/base
if [[ ! -f $base/.complete ]]; then
  command -v debootstrap >/dev/null || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  }
  rm -rf "$base"
  echo "fresh-machine.sh: making the base system (once)"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1 \
    || { echo "fresh-machine.sh: debootstrap failed, see $cache/debootstrap.log" >&2; exit 2; }
  touch "$base/.complete"
fi

system=$(mktemp -d "$cache/run.XXXXXX")
mounted=()
cleanup() {
  local i
  for (( i = ${#mounted[@]} - 1; i >= 0; i-- )); do
    umount -R -l "${mounted[i]}" 2>/dev/null || true
  done
  # Removing a tree with the host's /dev or /sys still mounted in it would reach the host.
  if grep -q " $system/" /proc/self/mounts; then
    echo "fresh-machine.sh: $system still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$system"
  fi
}
trap cleanup EXIT

cp -a "$base/." "$system/"
rm -f "$system/.complete"
mount -t proc proc "$system/proc" && mounted+=("$system/proc")
mount --rbind /sys "$system/sys" && mounted+=("$system/sys")
mount --rbind /dev "$system/dev" && mounted+=("$system/dev")
cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true
# Only what is committed: a clone, not a copy of the work tree.
git clone -q "$root" "$system/root/project"
commit=$(git -C "$system/root/project" rev-parse --short HEAD)

echo "fresh-machine.sh: running on $commit: $command (log: $log)"
started=$(date +%s)
status=0
chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "cd /root/project && $command" >"$log" 2>&1 || status=$?
echo "fresh-machine.sh: $commit ended with status $status after $(( $(date +%s) - started )) s"
exit $status
