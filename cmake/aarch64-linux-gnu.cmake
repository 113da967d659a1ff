# SPDX-License-Identifier: MIT
# Cross-compiles for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu.
# Test programs run through qemu-user (qemu-aarch64-static), which ctest and
# gtest_discover_tests use as CMAKE_CROSSCOMPILING_EMULATOR; -L lets it find
# the Arm C and C++ libraries of the dynamically linked tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(LINKPEEL_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(LINKPEEL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LINKPEEL_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
