#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the same source twice, in two folders of different names, one after
# the other, with another time zone, locale and umask the second time, and
# checks that the static binary, the release tarball and the Debian packages
# come out byte for byte the same. On a difference diffoscope shows it.
#   .ci/reproducible.sh [WORK_DIR]   (default build/reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build/reproducible}
.ci/install-packages cmake make g++ musl-dev gcc-12-source xz-utils dpkg-dev debhelper fakeroot \
  diffoscope-minimal

version=$(dpkg-parsechangelog -S Version)
jobs=$(($(nproc) < 8 ? $(nproc) : 8))  # the machine may be shared
# Both builds take their times from the commit (the packages from
# debian/changelog, as dpkg does).
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH
rm -rf "$work"

build_once() {  # build_once FOLDER: the release workflow and the packages in FOLDER
  local tree=$1/linkpeel-$version
  tools/export-tree "$tree"
  (cd "$tree" &&
     cmake --workflow --preset release >../release.log 2>&1 &&
     DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -Pnocheck -j"$jobs" >../debian.log 2>&1) ||
    { tail -n 40 "$1"/*.log; echo "reproducible.sh: the build in $1 failed" >&2; exit 1; }
  mkdir "$1/out"
  cp "$tree/build/release/bin/linkpeel" "$tree"/build/release/dist/*.tar.gz "$1"/*.deb "$1/out/"
  (cd "$1/out" && sha256sum -- * >../SHA256SUMS)
}

first=$work/first
second=$work/second-build-in-another-folder
echo "== first build in $first"
build_once "$first"
echo "== second build in $second (TZ, locale and umask changed)"
(umask 0002 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 && build_once "$second")

cat "$first/SHA256SUMS"
if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
  echo "reproducible.sh: both builds gave the same $(wc -l <"$first/SHA256SUMS") files"
  exit 0
fi
echo "reproducible.sh: the builds differ:" >&2
diff -u "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
for file in "$first"/out/*; do
  name=$(basename "$file")
  cmp -s "$file" "$second/out/$name" ||
    diffoscope --text - --max-report-size 200000 "$file" "$second/out/$name" >&2 || true
done
exit 1
