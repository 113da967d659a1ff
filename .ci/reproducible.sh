#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release and the Debian packages twice and checks that every
# file comes out byte for byte the same; on a difference diffoscope shows it.
#   1. In a copy of the tree that tools/export-tree makes under WORK_DIR:
#      tools/release (both static tools, their tarballs, the source tarball,
#      the build record, the SBOMs, SHA256SUMS), then the packages exactly as
#      the README makes them (dpkg-buildpackage -us -uc -b, tests run).
#   2. From the source tarball that build made, unpacked outside git in a
#      folder of another name, with another time zone, locale and umask: the
#      same, the packages without their tests (nocheck).
# Neither build is given SOURCE_DATE_EPOCH: the release takes the commit's
# time from the tree (git, or the record .source-tree that the source
# tarball carries), the packages take debian/changelog's, as a user's
# builds do. The first build's SBOMs are checked for what they must say.
#   .ci/reproducible.sh [WORK_DIR]   (default build/reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-build/reproducible}
.ci/install-packages cmake make g++ musl-dev gcc-12-source xz-utils dpkg-dev debhelper fakeroot \
  g++-12-aarch64-linux-gnu musl-dev:arm64 python3 diffoscope-minimal

version=$(dpkg-parsechangelog -S Version)
jobs=$(($(nproc) < 8 ? $(nproc) : 8))  # the machine may be shared
unset SOURCE_DATE_EPOCH
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
outside=$(mktemp -d /tmp/linkpeel-reproducible.XXXXXX)
trap 'rm -rf "$outside"' EXIT
git -C "$outside" rev-parse --show-toplevel >/dev/null 2>&1 &&
  { echo "reproducible.sh: $outside lies in a git checkout" >&2; exit 1; }

build_once() {  # build_once TREE OUT [DPKG_BUILDPACKAGE_OPTION...]: the release and the packages of TREE
  local tree=$1 out=$2
  shift 2
  (cd "$tree" &&
     tools/release >"$out.release.log" 2>&1 &&
     dpkg-buildpackage -us -uc -b "$@" >"$out.debian.log" 2>&1) ||
    { tail -n 40 "$out".*.log; echo "reproducible.sh: the build in $tree failed" >&2; exit 1; }
  mkdir "$out"
  cp "$tree/build/release/bin/linkpeel" "$out/linkpeel-x86_64"
  cp "$tree/build/release-aarch64/bin/linkpeel" "$out/linkpeel-aarch64"
  cp "$tree"/build/dist/* "$(dirname "$tree")"/*.deb "$out/"
  (cd "$out" && sha256sum -- * >../"$(basename "$out")".sums)
}

first=$work/first/linkpeel-$version
echo "== first build in $first (an exported copy), the packages as the README builds them"
tools/export-tree "$first"
build_once "$first" "$work/first-out" -j"$jobs"

echo "== the first build's SBOMs"
python3 - "$work"/first-out/*.spdx.json <<'EOF'
# Each SBOM is SPDX 2.3 JSON whose package URLs are percent-encoded and
# whose tool is concluded under every licence of what it links statically.
import json, re, sys
for path in sys.argv[1:]:
    doc = json.load(open(path))
    assert doc["spdxVersion"] == "SPDX-2.3", path
    packages = {p["SPDXID"]: p for p in doc["packages"]}
    tool = packages["SPDXRef-Package-linkpeel"]
    for p in doc["packages"]:
        for ref in p.get("externalRefs", []):
            assert re.fullmatch(r"pkg:deb/debian/[A-Za-z0-9.~_%-]+@[A-Za-z0-9.~_%-]+\?arch=[a-z0-9]+",
                                ref["referenceLocator"]), (path, ref["referenceLocator"])
    linked = [packages[r["relatedSpdxElement"]] for r in doc["relationships"]
              if r["relationshipType"] == "STATIC_LINK"]
    assert linked, path
    for p in linked:
        assert p["licenseDeclared"] in tool["licenseConcluded"], (path, p["name"], tool["licenseConcluded"])
    print(f"{path}: {len(linked)} packages linked, the tool under {tool['licenseConcluded']}")
EOF

unpacked=$outside/rebuilt-from-the-source-tarball
second=$unpacked/linkpeel-$version
echo "== second build in $second: the source tarball unpacked outside git (TZ, locale and umask changed; packages without tests)"
mkdir "$unpacked"
tar -xzf "$work/first-out/linkpeel-$version.tar.gz" -C "$unpacked"
(umask 0002 && export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck &&
   build_once "$second" "$work/second-out" -Pnocheck -j"$jobs")

cat "$work/first-out.sums"
if cmp -s "$work/first-out.sums" "$work/second-out.sums"; then
  echo "reproducible.sh: both builds gave the same $(wc -l <"$work/first-out.sums") files"
  exit 0
fi
echo "reproducible.sh: the builds differ:" >&2
diff -u "$work/first-out.sums" "$work/second-out.sums" >&2 || true
for file in "$work"/first-out/*; do
  name=$(basename "$file")
  cmp -s "$file" "$work/second-out/$name" ||
    diffoscope --text - --max-report-size 200000 "$file" "$work/second-out/$name" >&2 || true
done
exit 1
