#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 64-bit Arm release: cross-compiled with g++-aarch64-linux-gnu
# (cmake --preset release-aarch64), its release tarball, and its unit and
# end-to-end tests run under qemu-user. Where qemu cannot run an Arm program
# here, the tests are skipped with a message saying so, and the build still
# has to succeed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release-aarch64

.ci/install-packages cmake make g++-aarch64-linux-gnu qemu-user-static googletest file

echo "== cross-compiling for aarch64"
cmake --preset release-aarch64 --fresh >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build --preset release-aarch64
file -b "$build/bin/linkpeel" | grep -q 'ARM aarch64.*statically linked' ||
  { echo "arm64.sh: $build/bin/linkpeel is not a static aarch64 program: $(file -b "$build/bin/linkpeel")" >&2; exit 1; }

qemu=/usr/bin/qemu-aarch64-static
if ! out=$("$qemu" "$build/bin/linkpeel" --url 'HTTPS://ann@Example.com/a%2Fb c?q=1#top' 2>&1); then
  echo "arm64.sh: SKIPPED the aarch64 tests: $qemu cannot run an aarch64 program here: $out"
  exit 0
fi
[[ $out == 'https://ann@Example.com/a/b%20c?q=1#top' ]] ||
  { echo "arm64.sh: the aarch64 linkpeel printed [$out]" >&2; exit 1; }

# ctest runs the test programs through qemu (CMAKE_CROSSCOMPILING_EMULATOR),
# and the end-to-end harness starts the tool through it (LINKPEEL_E2E_EMULATOR,
# set by the test preset), so that no binfmt_misc is needed.
echo "== unit and end-to-end tests under $qemu"
ctest --preset release-aarch64
echo "arm64.sh: $(cat "$build/dist/SHA256SUMS")"
