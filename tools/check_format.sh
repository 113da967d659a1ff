#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C or C++ source of the project differs from what
# clang-format-14 makes of it under .clang-format, and names each such
# file; `clang-format-14 -i FILE` fixes one. Exits 77 (skipped) where
# clang-format-14 is not installed, since another version lays out
# differently.
#
#   tools/check_format.sh [REPOSITORY]    # default: the one holding this script
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$tools/..}"

format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null; then
  echo "check_format: SKIPPED: $format is not installed (Debian package clang-format-14)"
  exit 77
fi

# The project's C and C++ sources (tools/source-tree), never a build
# tree's.
mapfile -d '' all < <(bash "$tools/source-tree" files .)
wait $! || exit 1
files=()
for file in "${all[@]}"; do
  case $file in *.cc | *.h | *.c) files+=("$file") ;; esac
done
((${#files[@]})) || { echo "check_format: no C or C++ source found in $PWD" >&2; exit 1; }

bad=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$format" --style=file "$file" | cmp -s - "$file"; then
    echo "check_format: $file differs from $format's layout"
    bad=$((bad + 1))
  fi
done
if ((bad)); then
  echo "check_format: $bad of ${#files[@]} sources differ; run $format -i on them" >&2
  exit 1
fi
echo "check_format: ${#files[@]} sources, all laid out as $format does"
