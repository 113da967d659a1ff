#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every place that names the version names the same one: the project's
# (version.h, generated from CMakeLists.txt), what the built tool prints
# for --version, the man page's title, debian/changelog's newest entry and
# CHANGELOG.md's one entry for it, whose date is debian/changelog's too.
# Nothing is released before its entry says so: no "Unreleased" section,
# and one entry per version.
#   versions_test.sh SOURCE_DIR VERSION_H [EMULATOR...] TOOL
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version_h=$2
shift 2
tool=("$@")
fail() { echo "FAIL: $*"; exit 1; }

version=$(sed -n 's/^#define LINKPEEL_VERSION_STRING "\(.*\)"$/\1/p' "$version_h")
[[ -n $version ]] || fail "$version_h names no LINKPEEL_VERSION_STRING"

printed=$("${tool[@]}" --version)
[[ $printed == "linkpeel version $version" ]] || fail "--version prints [$printed], version.h says $version"

title=$(sed -n 's/^\.TH LINKPEEL 1 [^ ]* "linkpeel \([^"]*\)".*/\1/p' "$source_dir/packaging/linkpeel.1")
[[ $title == "$version" ]] || fail "the man page's title names [$title], version.h $version"

debian=$(sed -n '1s/^linkpeel (\([^)]*\)) .*/\1/p' "$source_dir/debian/changelog")
[[ $debian == "$version" ]] || fail "debian/changelog's newest entry is [$debian], version.h says $version"
debian_date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/debian/changelog" | head -n 1)" +%F)

changelog=$source_dir/CHANGELOG.md
newest=$(grep -m 1 '^## ' "$changelog")
[[ $newest == "## $version - $debian_date" ]] ||
  fail "CHANGELOG.md's newest entry is [$newest], not [## $version - $debian_date] (version.h, debian/changelog)"
! grep -qi '^## .*unreleased' "$changelog" || fail "CHANGELOG.md has an unreleased section: $(grep -i '^## .*unreleased' "$changelog")"
duplicates=$(grep '^## ' "$changelog" | cut -d' ' -f2 | sort | uniq -d)
[[ -z $duplicates ]] || fail "CHANGELOG.md has more than one entry for $duplicates"
echo "version.h, --version, the man page, debian/changelog and CHANGELOG.md all name $version"
