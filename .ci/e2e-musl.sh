#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end-to-end suite of build/test (built by tools/test) run against the
# tool that ships: the release workflow's static binary, linked with musl
# (cmake --workflow --preset release), through LINKPEEL_E2E_BINARY.
#   .ci/e2e-musl.sh
set -euo pipefail
cd "$(dirname "$0")/.."
.ci/install-packages cmake make g++ musl-dev gcc-12-source xz-utils file

suite=build/test/tests/e2e/e2e_test
[ -x "$suite" ] || { echo "e2e-musl.sh: no $suite; run tools/test first" >&2; exit 1; }
echo "== the release workflow (musl)"
cmake --workflow --preset release >build/release.log 2>&1 ||
  { tail -n 40 build/release.log; echo "e2e-musl.sh: the release workflow failed (log: build/release.log)" >&2; exit 1; }
tool=$PWD/build/release/bin/linkpeel
file -b "$tool" | grep -q 'static-pie linked' ||
  { echo "e2e-musl.sh: $tool is not a static PIE: $(file -b "$tool")" >&2; exit 1; }
# A static glibc carries the names of its tunables; musl has none.
if grep -q 'glibc\.malloc' "$tool"; then
  echo "e2e-musl.sh: $tool holds glibc's code" >&2
  exit 1
fi

echo "== the end-to-end suite against $tool"
LINKPEEL_E2E_BINARY=$tool "$suite" --gtest_brief=1
