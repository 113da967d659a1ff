#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's package lines are what the tools ask for, and work pasted as
# they stand:
#   - the Build-Depends line names every package of debian/control's
#     Build-Depends, and build-essential, which dpkg-checkbuilddeps asks for
#     besides;
#   - the line for tools/release's aarch64 tool is the one
#     tools/build-musl-toolchain names when a package is missing (the one an
#     amd64 machine needs: the README is written for one);
#   - the line that unpacks the x86_64 release tarball into ~/.local works
#     for a user who has no ~/.local yet, on a tarball made by
#     tools/release-tarball from this build tree (its tool run through
#     EMULATOR when cross-compiled).
#   readme_lines_test.sh SOURCE_DIR BUILD_DIR [EMULATOR...]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
shift 2
emulator=("$@")
readme=$source_dir/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The lines of the code blocks of a section of the README, with each line
# continued by a backslash joined to the next.
block_of() {  # block_of SECTION
  sed -n "/^## $1\$/,/^## /p" "$readme" | awk '/^```/ { inside = !inside; next } inside' |
    sed -e ':a' -e '/\\$/N; s/\\\n//; ta'
}

# debian/control's Build-Depends, by package name; debhelper-compat is a
# name that debhelper provides.
control_names=$(sed -n '/^Build-Depends:/,/^[^ ]/ { /^Build-Depends:/ { s/^Build-Depends://; p; d }; /^ /p }' \
                  "$source_dir/debian/control" | tr ',' '\n' |
                sed -e 's/([^)]*)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/^ *//; s/ *$//; /^$/d' \
                    -e 's/^debhelper-compat$/debhelper/')
line=$(block_of Packages | grep -m 1 'the Build-Depends') ||
  fail "the README's Packages section has no Build-Depends line"
readme_names=$(sed -e 's/[[:space:]]#.*//; s/.*--no-install-recommends //' <<<"$line" | tr ' ' '\n' | sed '/^$/d')
diff -u --label 'debian/control, build-essential and dpkg-dev' --label "the README's Build-Depends line" \
  <(printf '%s\n' $control_names build-essential dpkg-dev | LC_ALL=C sort -u) \
  <(LC_ALL=C sort -u <<<"$readme_names") ||
  fail "the README's Build-Depends line names other packages than debian/control"
[[ $line == 'apt-get update && apt-get install --no-install-recommends '* ]] ||
  fail "the README's Build-Depends line does not read the package lists first: $line"

if [[ $(dpkg --print-architecture 2>/dev/null) == amd64 ]]; then
  line=$(bash "$source_dir/tools/build-musl-toolchain" --packages aarch64)
  grep -qxF -- "$line" "$readme" ||
    fail "the README does not hold the line tools/build-musl-toolchain names for aarch64: $line"

  version=$(sed -n 's/^project(linkpeel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
  name=linkpeel-$version-x86_64-linux
  line=$(block_of Packages | grep -m 1 "tar -xzf build/dist/$name.tar.gz") ||
    fail "the README's Packages section has no line that unpacks build/dist/$name.tar.gz"
  SOURCE_DATE_EPOCH=0 bash "$source_dir/tools/release-tarball" "$build" "$name" "$work/build/dist" >/dev/null
  mkdir "$work/home"
  (cd "$work" && env -i HOME="$work/home" PATH=/usr/bin:/bin bash -c "$line") >"$work/tar.log" 2>&1 ||
    { cat "$work/tar.log"; fail "the README's line failed for a user without ~/.local: $line"; }
  [[ $("${emulator[@]}" "$work/home/.local/bin/linkpeel" --version) == "linkpeel version $version" &&
     -f $work/home/.local/share/man/man1/linkpeel.1.gz ]] ||
    fail "the README's line put no working tool and man page into ~/.local"
else
  echo "not an amd64 machine: the aarch64 line and the x86_64 tarball's are not tried"
fi
echo "the README's package lines are the tools' own, and work"
