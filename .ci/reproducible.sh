#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the same source twice, in two folders of different names, one after
# the other, with another time zone, locale and umask the second time, and
# checks that the static binary, the release tarball and the Debian packages
# come out byte for byte the same. On a difference diffoscope shows it.
# The first build makes the packages exactly as the README says
# (dpkg-buildpackage -us -uc -b, tests run), the second without the tests
# (nocheck), so the packages a user builds by hand are the ones checked.
#   .ci/reproducible.sh [WORK_DIR]   (default build/reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build/reproducible}
.ci/install-packages cmake make g++ musl-dev gcc-12-source xz-utils dpkg-dev debhelper fakeroot \
  diffoscope-minimal

version=$(dpkg-parsechangelog -S Version)
jobs=$(($(nproc) < 8 ? $(nproc) : 8))  # the machine may be shared
# The release workflow and tarball take their times from the commit. The
# packages take theirs from debian/changelog: dpkg-buildpackage sets
# SOURCE_DATE_EPOCH from it when the environment has none, and the README's
# command gives none, so it is left out of the package builds here too.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH
rm -rf "$work"

build_once() {  # build_once FOLDER [DPKG_BUILDPACKAGE_OPTION...]: the release workflow and the packages
  local folder=$1 tree=$1/linkpeel-$version
  shift
  tools/export-tree "$tree"
  (cd "$tree" &&
     cmake --workflow --preset release >../release.log 2>&1 &&
     env -u SOURCE_DATE_EPOCH dpkg-buildpackage -us -uc -b "$@" >../debian.log 2>&1) ||
    { tail -n 40 "$folder"/*.log; echo "reproducible.sh: the build in $folder failed" >&2; exit 1; }
  mkdir "$folder/out"
  cp "$tree/build/release/bin/linkpeel" "$tree"/build/release/dist/*.tar.gz "$folder"/*.deb "$folder/out/"
  (cd "$folder/out" && sha256sum -- * >../SHA256SUMS)
}

first=$work/first
second=$work/second-build-in-another-folder
echo "== first build in $first, the packages as the README builds them"
build_once "$first" -j"$jobs"
echo "== second build in $second (TZ, locale and umask changed; packages without tests)"
(umask 0002 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck &&
   build_once "$second" -Pnocheck -j"$jobs")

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
