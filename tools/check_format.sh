#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C or C++ source of the repository differs from what
# clang-format-14 makes of it under .clang-format, and names each such
# file; `clang-format-14 -i FILE` fixes one. Exits 77 (skipped) where
# clang-format-14 is not installed, since another version lays out
# differently.
#
#   tools/check_format.sh [REPOSITORY]    # default: the one holding this script
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null; then
  echo "check_format: SKIPPED: $format is not installed (Debian package clang-format-14)"
  exit 77
fi

# The committed files; outside a git checkout (a source tarball), every file
# but build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cc' '*.h' '*.c')
else
  mapfile -d '' files < <(find . \( -name .git -o -path './build*' \) -prune -o \
                               -type f \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) -printf '%P\0')
fi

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
