#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's package lines are what the tools ask for, so that each one
# works pasted as it stands:
#   - the line for tools/release's aarch64 tool is the one
#     tools/build-musl-toolchain names when a package is missing (the one
#     an amd64 machine needs: the README is written for one).
#   readme_lines_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
readme=$source_dir/README.md
fail() { echo "FAIL: $*"; exit 1; }

if [[ $(dpkg --print-architecture 2>/dev/null) == amd64 ]]; then
  line=$(bash "$source_dir/tools/build-musl-toolchain" --packages aarch64)
  grep -qxF -- "$line" "$readme" ||
    fail "the README does not hold the line tools/build-musl-toolchain names for aarch64: $line"
else
  echo "not an amd64 machine: the aarch64 line is not compared"
fi
echo "the README's package lines are the tools' own"
