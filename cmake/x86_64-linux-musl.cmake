# SPDX-License-Identifier: MIT
# Builds for x86-64 Linux with musl as the C library: Debian's gcc and g++
# with musl's headers and start files (musl-dev) through gcc's driver file, and a
# libstdc++ configured for musl. tools/build-musl-toolchain builds that
# library from Debian's gcc-12-source into musl-toolchain/ of the build
# tree, at the first configure and again only when its sources change.
# Programs built so are static; the release tool is a static PIE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Test projects (try_compile) read this file again: they are given the
# folder of the first reading instead of making their own.
if(NOT LINKPEEL_MUSL_TOOLCHAIN)
  set(LINKPEEL_MUSL_TOOLCHAIN ${CMAKE_BINARY_DIR}/musl-toolchain)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LINKPEEL_MUSL_TOOLCHAIN)
get_property(linkpeel_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT linkpeel_in_try_compile)
  execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tools/build-musl-toolchain ${LINKPEEL_MUSL_TOOLCHAIN}
    RESULT_VARIABLE linkpeel_musl_result)
  if(NOT linkpeel_musl_result EQUAL 0)
    message(FATAL_ERROR "The C++ library for musl could not be built (see above)")
  endif()
endif()

# gcc and g++ with musl's driver file and, for C++, this libstdc++'s headers: as
# compilers of their own, so that flags given to CMake add to them.
set(CMAKE_C_COMPILER ${LINKPEEL_MUSL_TOOLCHAIN}/bin/x86_64-linux-musl-gcc)
set(CMAKE_CXX_COMPILER ${LINKPEEL_MUSL_TOOLCHAIN}/bin/x86_64-linux-musl-g++)
# Nothing of the build machine's glibc is found.
set(CMAKE_FIND_ROOT_PATH /usr/lib/x86_64-linux-musl)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
