#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the autopkgtests of debian/tests against built packages, in a minimal
# Debian 12 tree that mmdebstrap makes (kept as WORK_DIR/bookworm-ARCH.tar and
# unpacked afresh for every run), entered with autopkgtest-virt-chroot, so
# that nothing is installed on this machine.
#   .ci/autopkgtest.sh WORK_DIR CHANGES_FILE
# Entering a chroot needs root: without it, or where the tree cannot be made,
# it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mkdir -p "$1" && cd "$1" && pwd) changes=$2
.ci/install-packages autopkgtest mmdebstrap

if [ "$(id -u)" -ne 0 ]; then
  echo "autopkgtest.sh: SKIPPED the autopkgtests: entering a chroot needs root"
  exit 0
fi
arch=$(dpkg --print-architecture)
tarball=$work/bookworm-$arch.tar
if [ ! -s "$tarball" ]; then
  if ! mmdebstrap --variant=apt bookworm "$work/new-$(basename "$tarball")" >"$work/mmdebstrap.log" 2>&1; then
    tail -n 20 "$work/mmdebstrap.log"
    echo "autopkgtest.sh: SKIPPED the autopkgtests: mmdebstrap could not make a Debian 12 tree here"
    exit 0
  fi
  mv "$work/new-$(basename "$tarball")" "$tarball"
fi

root=$work/root
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
  rm -rf "$root"
}
trap cleanup EXIT
rm -rf "$root"
mkdir "$root"
tar -xf "$tarball" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")

# -U: the tree has no package lists; apt-get update fetches them.
# Through a pipe: the testbed opens /dev/stdout anew, which would truncate
# a log file that this script's output goes to.
autopkgtest -U --no-built-binaries "$changes" -- chroot "$root" 2>&1 | cat
