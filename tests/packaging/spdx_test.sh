#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source, script and build file of the tree starts with its licence
# line, SPDX-License-Identifier: MIT, among its first three lines: the first,
# or after a "#!" or zsh "#compdef" line, or after the line of a generated
# file that names its generator. Data (URL lists, golden screens, fuzz seeds,
# benchmark results), documents and Debian's own file lists are exempt.
#   spdx_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# The project's files, in a clone or an exported tree alike, never a build
# tree's.
mapfile -d '' files < <(bash tools/source-tree files .)
wait $! || exit 1

# Is the file a source, script or build file?
is_source() {
  case $1 in
    */golden/* | */data/* | fuzz/seeds/* | fuzz/regressions/* | bench/results/*) return 1 ;;
    debian/changelog | debian/copyright | debian/source/format | debian/*.install | debian/*.docs | \
      debian/*.examples | debian/*lintian-overrides) return 1 ;;
    LICENSE | *.md | *.txt | *.json | *.dict | *.svg | *.png) [[ $1 == */CMakeLists.txt || $1 == CMakeLists.txt ]] ;;
    *.cc | *.h | *.c | *.cmake | *.in | *.py | *.sh | *.zsh | *.bash | *.fish | *.1 | *.yml | *.yaml) return 0 ;;
    debian/control | debian/rules | debian/tests/* | .gitignore | .clang-format) return 0 ;;
    *) head -c 2 -- "$1" | grep -q '^#!' || head -n 1 -- "$1" | grep -q '^#compdef' ;;
  esac
}

has_licence_line() { head -n 3 -- "$1" | grep -q 'SPDX-License-Identifier: MIT'; }

missing=0 checked=0
for file in "${files[@]}"; do
  [ -f "$file" ] && is_source "$file" || continue
  checked=$((checked + 1))
  if ! has_licence_line "$file"; then
    echo "FAIL: $file does not start with an SPDX-License-Identifier: MIT line"
    missing=1
  fi
done
((checked > 0)) || { echo "FAIL: no source file found under $PWD"; exit 1; }
exit "$missing"
