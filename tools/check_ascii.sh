#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source file of the project holds a byte above 0x7F, and
# names each such line; write those bytes as escapes ("\xc3\xa9") instead.
# Prose and data are exempt: *.md, LICENSE, the golden files and case files
# of tests/e2e, the fuzz regressions, seeds and dictionaries, bench/results
# and the compressed URL lists of bench/data.
#
#   tools/check_ascii.sh [REPOSITORY]    # default: the one holding this script
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$tools/..}"

exempt() {
  case $1 in
    *.md | LICENSE | tests/e2e/golden/* | tests/e2e/cases/* | fuzz/regressions/* | \
      fuzz/seeds/* | fuzz/*.dict | bench/results/* | bench/data/*.xz) return 0 ;;
  esac
  return 1
}

# The project's files (tools/source-tree), never a build tree's.
mapfile -d '' files < <(bash "$tools/source-tree" files .)
wait $! || exit 1

checked=0
bad=0
for file in "${files[@]}"; do
  if exempt "$file" || [ ! -f "$file" ]; then continue; fi
  checked=$((checked + 1))
  if LC_ALL=C grep -HnP '[^\x00-\x7F]' -- "$file"; then bad=$((bad + 1)); fi
done
if ((bad)); then
  echo "check_ascii: $bad of $checked source files hold bytes above 0x7F" >&2
  exit 1
fi
((checked)) || { echo "check_ascii: no source file found in $PWD" >&2; exit 1; }
echo "check_ascii: $checked source files, all ASCII"
