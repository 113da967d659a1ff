#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end-to-end suite against the binaries that ship: the tool inside each
# release tarball, for each shipped configuration, rather than the test
# build's (which keeps exceptions and another optimisation level). The
# suite itself is the test build's e2e_test, pointed at each binary with
# LINKPEEL_E2E_BINARY:
#   release          the x86-64 tarball (cmake --preset release): a static
#                    PIE linked with musl
#   release-aarch64  the 64-bit Arm tarball (cmake --preset release-aarch64):
#                    a static PIE linked with musl too, started under
#                    qemu-user (LINKPEEL_E2E_EMULATOR); skipped with a
#                    message where qemu cannot run an Arm program
set -euo pipefail
cd "$(dirname "$0")/.."

.ci/install-packages cmake make g++ googletest libgtest-dev g++-aarch64-linux-gnu \
  qemu-user-static tzdata musl-dev musl-dev:arm64 gcc-12-source xz-utils file

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== the end-to-end suite (the test build's e2e_test)"
cmake --preset test >"$work/test.configure.log" 2>&1 || { cat "$work/test.configure.log"; exit 1; }
cmake --build --preset test --target e2e_test
suite=build/test/tests/e2e/e2e_test

# unpack PRESET: the tool of the preset's release tarball, built as it ships.
unpack() {
  local preset=$1 build=build/$1
  cmake --preset "$preset" >"$work/$preset.configure.log" 2>&1 ||
    { cat "$work/$preset.configure.log"; exit 1; }
  cmake --build "$build" --target release_tarball -j 4 >"$work/$preset.build.log" 2>&1 ||
    { cat "$work/$preset.build.log"; exit 1; }
  local tarball
  tarball=$(ls "$build"/dist/linkpeel-*-linux.tar.gz | tail -n 1)
  mkdir -p "$work/$preset"
  tar -xzf "$tarball" -C "$work/$preset" --strip-components=1
  echo "$work/$preset/bin/linkpeel"
}

# shipped_musl BINARY FILE_TEXT: BINARY is the static PIE that `file` names
# so, with a build ID, linked with musl: a static glibc carries the names of
# its tunables; musl has none.
shipped_musl() {
  file -b "$1" | grep -q "$2.*static-pie linked, BuildID\[sha1\]=" ||
    { echo "e2e-shipped.sh: $1 is not a static-PIE $2 program with a build ID: $(file -b "$1")" >&2; exit 1; }
  if grep -q 'glibc\.malloc' "$1"; then
    echo "e2e-shipped.sh: $1 holds glibc's code" >&2
    exit 1
  fi
}

echo "== release: the x86-64 tarball's linkpeel, linked with musl"
binary=$(unpack release)
shipped_musl "$binary" x86-64
LINKPEEL_E2E_BINARY=$binary "$suite" --gtest_brief=1

echo "== release-aarch64: the 64-bit Arm tarball's linkpeel, linked with musl, under qemu-user"
binary=$(unpack release-aarch64)
shipped_musl "$binary" 'ARM aarch64'
qemu=/usr/bin/qemu-aarch64-static
if ! out=$("$qemu" "$binary" --version 2>&1); then
  echo "e2e-shipped.sh: SKIPPED the aarch64 binary: $qemu cannot run it here: $out"
  exit 0
fi
LINKPEEL_E2E_BINARY=$binary LINKPEEL_E2E_EMULATOR=$qemu "$suite" --gtest_brief=1
echo "e2e-shipped.sh: the end-to-end suite passed against both shipped binaries"
