# SPDX-License-Identifier: MIT
# Builds for 64-bit Arm Linux with musl as the C library (linux-musl.cmake):
# on amd64 cross-compiled with Debian's g++-12-aarch64-linux-gnu and
# musl-dev:arm64 (multiarch), and a libstdc++ built for musl from
# gcc-12-source with that compiler.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
