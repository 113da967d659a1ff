#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 64-bit Arm release and its tests, cross-compiled on amd64:
# - the tool that ships (cmake --preset release-aarch64) and its tarball: a
#   static PIE linked with musl (musl-dev:arm64, through multiarch) and a
#   libstdc++ built for it with g++-aarch64-linux-gnu, as on x86-64;
# - the unit tests (cmake --preset test-aarch64), built with the same cross
#   compiler against glibc: the process they run the tool in leaves a run by
#   throwing, and the musl toolchain has no unwinder (Debian's libgcc_eh.a
#   is built for glibc). They run under qemu-user, and the end-to-end tests
#   among them are pointed at the musl tool that ships (LINKPEEL_E2E_BINARY).
# Where qemu cannot run an Arm program here, the tests are skipped with a
# message saying so, and the builds still have to succeed.
set -euo pipefail
cd "$(dirname "$0")/.."
release=build/release-aarch64 tests=build/test-aarch64

.ci/install-packages cmake make g++-aarch64-linux-gnu musl-dev:arm64 gcc-12-source xz-utils \
  qemu-user-static googletest file

echo "== cross-compiling the aarch64 release, linked with musl"
cmake --preset release-aarch64 --fresh >"$release.configure.log" 2>&1 ||
  { cat "$release.configure.log"; exit 1; }
cmake --build --preset release-aarch64
file -b "$release/bin/linkpeel" | grep -q 'ARM aarch64.*static-pie linked' ||
  { echo "arm64.sh: $release/bin/linkpeel is not a static-PIE aarch64 program: $(file -b "$release/bin/linkpeel")" >&2; exit 1; }

echo "== cross-compiling the aarch64 unit tests, linked with glibc"
cmake --preset test-aarch64 --fresh >"$tests.configure.log" 2>&1 ||
  { cat "$tests.configure.log"; exit 1; }
cmake --build --preset test-aarch64

qemu=/usr/bin/qemu-aarch64-static
if ! out=$("$qemu" "$release/bin/linkpeel" --url 'HTTPS://ann@Example.com/a%2Fb c?q=1#top' 2>&1); then
  echo "arm64.sh: SKIPPED the aarch64 tests: $qemu cannot run an aarch64 program here: $out"
  exit 0
fi
[[ $out == 'https://ann@Example.com/a/b%20c?q=1#top' ]] ||
  { echo "arm64.sh: the aarch64 linkpeel printed [$out]" >&2; exit 1; }

# ctest runs the test programs through qemu (CMAKE_CROSSCOMPILING_EMULATOR),
# and the end-to-end harness starts the tool through it (LINKPEEL_E2E_EMULATOR,
# set by the test preset), so that no binfmt_misc is needed.
echo "== unit tests, and end-to-end tests against the musl tool, under $qemu"
LINKPEEL_E2E_BINARY=$PWD/$release/bin/linkpeel ctest --preset test-aarch64
echo "arm64.sh: $(cat "$release/dist/SHA256SUMS")"
