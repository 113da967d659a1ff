#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packaging checks, run from the repository root after
# `cmake --workflow --preset test` has built build/test:
#   1. the packaging tests of build/test (install into a temporary prefix and
#      the consumer project, the man page, the bash, zsh and fish
#      completions), none of them skipped;
#   2. the Debian packages made by CPack from the release configuration, their
#      contents, the packaged tool, and lintian, which must report no error.
# LINKPEEL_TEST_BUILD and LINKPEEL_PACKAGE_BUILD choose other build trees.
set -euo pipefail
cd "$(dirname "$0")/.."
test_build=${LINKPEEL_TEST_BUILD:-build/test}
package_build=${LINKPEEL_PACKAGE_BUILD:-build/package}

packages=(bash-completion zsh fish groff-base gzip pkg-config dpkg-dev file lintian)
.ci/install-packages "${packages[@]}"

[ -x "$test_build/bin/linkpeel" ] ||
  { echo "packaging.sh: no $test_build/bin/linkpeel; run cmake --workflow --preset test first" >&2; exit 1; }

echo "== packaging tests in $test_build"
ctest --test-dir "$test_build" -L packaging --output-on-failure --no-tests=error | tee "$test_build/packaging-tests.log"
if grep -q 'Skipped' "$test_build/packaging-tests.log"; then
  echo "packaging.sh: a packaging test was skipped although its program was installed" >&2
  exit 1
fi

echo "== Debian packages from $package_build"
# Installed under /usr, so that GNUInstallDirs picks the multiarch libdir.
cmake --preset release -B "$package_build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$package_build" -j4
debs=$package_build/debs
rm -rf "$debs"
(cd "$package_build" && cpack -G DEB -B "$PWD/debs" >/dev/null)

arch=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
tool=$debs/linkpeel_${version}_$arch.deb
dev=$debs/linkpeel-dev_${version}_$arch.deb
for deb in "$tool" "$dev"; do
  [ -f "$deb" ] || { echo "packaging.sh: cpack made no $deb (version from packaging/debian/changelog)" >&2; ls "$debs" >&2; exit 1; }
  echo "-- $(basename "$deb")"
  dpkg-deb --field "$deb"
done

# The tool package holds the tool, its man page and completions; the packaged
# tool prints exactly what the tested one does.
contents=$(dpkg-deb --contents "$tool" | awk '{ print $6 }')
for path in ./usr/bin/linkpeel ./usr/share/man/man1/linkpeel.1.gz \
            ./usr/share/bash-completion/completions/linkpeel \
            ./usr/share/zsh/vendor-completions/_linkpeel \
            ./usr/share/fish/vendor_completions.d/linkpeel.fish \
            ./usr/share/doc/linkpeel/copyright ./usr/share/doc/linkpeel/changelog.Debian.gz; do
  grep -qx -- "$path" <<<"$contents" || { echo "packaging.sh: $(basename "$tool") lacks $path" >&2; exit 1; }
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$tool" "$unpacked"
for args in --help --version "help path" "--url FTP://u@h/a%2Fb?q#f"; do
  # shellcheck disable=SC2086  # args is a list of words
  cmp <("$unpacked/usr/bin/linkpeel" $args) <("$test_build/bin/linkpeel" $args) ||
    { echo "packaging.sh: the packaged linkpeel $args prints something else" >&2; exit 1; }
done

echo "== lintian"
lintian --fail-on error --display-info "$tool" "$dev"
echo "packaging.sh: all packaging checks passed"
