# SPDX-License-Identifier: MIT
# Builds for x86-64 Linux with musl as the C library (linux-musl.cmake):
# Debian's gcc and g++, musl-dev, and a libstdc++ built for musl from
# gcc-12-source.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
