#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packaging checks, run from the repository root after
# `cmake --workflow --preset test` has built build/test:
#   1. the packaging tests of build/test (install into a temporary prefix and
#      the consumer project, the man page, the bash, zsh and fish
#      completions, a /usr/local install, the licence lines), none skipped;
#   2. the Debian packages built by dpkg-buildpackage from a clean copy of the
#      tree, their contents, the packaged tool, and lintian --pedantic, which
#      must report no error and no warning;
#   3. the autopkgtests of debian/tests against those packages, in a minimal
#      Debian 12 tree (autopkgtest-virt-unshare), where it can be made.
# LINKPEEL_TEST_BUILD and LINKPEEL_PACKAGE_BUILD choose other build trees.
set -euo pipefail
cd "$(dirname "$0")/.."
test_build=${LINKPEEL_TEST_BUILD:-build/test}
package_build=${LINKPEEL_PACKAGE_BUILD:-build/debian}

packages=(bash-completion zsh fish groff-base gzip pkg-config dpkg-dev debhelper fakeroot
          file lintian autopkgtest mmdebstrap musl-dev gcc-12-source xz-utils)
.ci/install-packages "${packages[@]}"

[ -x "$test_build/bin/linkpeel" ] ||
  { echo "packaging.sh: no $test_build/bin/linkpeel; run cmake --workflow --preset test first" >&2; exit 1; }

echo "== packaging tests in $test_build"
ctest --test-dir "$test_build" -L packaging --output-on-failure --no-tests=error | tee "$test_build/packaging-tests.log"
if grep -q 'Skipped' "$test_build/packaging-tests.log"; then
  echo "packaging.sh: a packaging test was skipped although its program was installed" >&2
  exit 1
fi

echo "== Debian packages: dpkg-buildpackage in $package_build"
version=$(dpkg-parsechangelog -S Version)
jobs=$(($(nproc) < 8 ? $(nproc) : 8))  # the machine may be shared
arch=$(dpkg --print-architecture)
tree=$package_build/linkpeel-$version
tools/export-tree "$tree"
(cd "$tree" && dpkg-buildpackage -us -uc -j"$jobs") >"$package_build/build.log" 2>&1 ||
  { tail -n 60 "$package_build/build.log"; echo "packaging.sh: dpkg-buildpackage failed (log: $package_build/build.log)" >&2; exit 1; }
# A clean log: no step of the build warns.
if grep -n -E -i '\bwarning\b( \([a-z]+\))?( at [^:]*)?:' "$package_build/build.log"; then
  echo "packaging.sh: the package build warns, above (log: $package_build/build.log)" >&2
  exit 1
fi
changes=$package_build/linkpeel_${version}_$arch.changes
tool=$package_build/linkpeel_${version}_$arch.deb
dev=$package_build/linkpeel-dev_${version}_$arch.deb
for deb in "$tool" "$dev"; do
  [ -f "$deb" ] || { echo "packaging.sh: dpkg-buildpackage made no $deb" >&2; ls "$package_build" >&2; exit 1; }
  echo "-- $(basename "$deb")"
  dpkg-deb --field "$deb"
done

# On amd64 and arm64 the packaged tool is the musl build, and says what it
# carries.
if [ "$arch" = amd64 ] || [ "$arch" = arm64 ]; then
  built_using=$(dpkg-deb --field "$tool" Built-Using)
  # Once each: with musl-dev of two architectures installed (multiarch),
  # a query by the bare name would name musl twice.
  for source in musl gcc-12; do
    [ "$(grep -o "\(^\|, \)$source (= " <<<"$built_using" | wc -l)" -eq 1 ] ||
      { echo "packaging.sh: Built-Using of $(basename "$tool") does not name $source once: $built_using" >&2; exit 1; }
  done
fi

# Each package holds what it is for; the packaged tool prints exactly what the
# tested one does.
has() {  # has DEB PATH...
  local deb=$1 contents path
  shift
  contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
  for path; do
    grep -qx -- "$path" <<<"$contents" || { echo "packaging.sh: $(basename "$deb") lacks $path" >&2; exit 1; }
  done
}
has "$tool" ./usr/bin/linkpeel ./usr/share/man/man1/linkpeel.1.gz \
  ./usr/share/bash-completion/completions/linkpeel ./usr/share/zsh/vendor-completions/_linkpeel \
  ./usr/share/fish/vendor_completions.d/linkpeel.fish ./usr/share/doc/linkpeel/copyright
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
has "$dev" "./usr/lib/$multiarch/liblinkpeel_urltext.a" "./usr/lib/$multiarch/liblinkpeel_base.a" "./usr/lib/$multiarch/pkgconfig/linkpeel-urltext.pc" \
  "./usr/lib/$multiarch/cmake/linkpeel/linkpeel-config.cmake" ./usr/include/linkpeel/urltext/urltext.h \
  ./usr/share/doc/linkpeel-dev/copyright ./usr/share/doc/linkpeel-dev/README.md.gz \
  ./usr/share/doc/linkpeel-dev/html/index.html ./usr/share/doc/linkpeel-dev/html/classlinkpeel_1_1urltext_1_1URLRecord.html
if [ -d examples ]; then
  # Read whole first: grep -q stopping early would fail the pipeline once the
  # listing outgrows the pipe (the HTML reference made it do so).
  dev_contents=$(dpkg-deb --contents "$dev")
  grep -q ' \./usr/share/doc/linkpeel-dev/examples/.' <<<"$dev_contents" ||
    { echo "packaging.sh: linkpeel-dev lacks the examples" >&2; exit 1; }
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$tool" "$unpacked"
# The static tool carries a build ID, under which the debug symbols are
# filed in linkpeel-dbgsym, for debuggers and crash reports.
build_id=$(file -b "$unpacked/usr/bin/linkpeel" | sed -n 's/.*BuildID\[sha1\]=\([0-9a-f]*\).*/\1/p')
[ -n "$build_id" ] || { echo "packaging.sh: the packaged linkpeel has no build ID: $(file -b "$unpacked/usr/bin/linkpeel")" >&2; exit 1; }
dbgsym=$package_build/linkpeel-dbgsym_${version}_$arch.deb
has "$dbgsym" "./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
for args in --help --version "help path" "--url FTP://u@h/a%2Fb?q#f"; do
  # shellcheck disable=SC2086  # args is a list of words
  cmp <("$unpacked/usr/bin/linkpeel" $args) <("$test_build/bin/linkpeel" $args) ||
    { echo "packaging.sh: the packaged linkpeel $args prints something else" >&2; exit 1; }
done
grep -qx 'prefix=/usr' <(dpkg-deb --fsys-tarfile "$dev" | tar -xOf - "./usr/lib/$multiarch/pkgconfig/linkpeel-urltext.pc") ||
  { echo "packaging.sh: the packaged pkg-config file does not name the prefix /usr" >&2; exit 1; }

echo "== lintian --info --pedantic"
lintian --info --pedantic --display-experimental --fail-on error,warning "$changes"

echo "== autopkgtest"
bash .ci/autopkgtest.sh "$package_build" "$changes"
echo "packaging.sh: all packaging checks passed"
