# SPDX-License-Identifier: MIT
# The part of the musl toolchain files (x86_64-linux-musl.cmake,
# aarch64-linux-musl.cmake) that is the same for every CPU; they set
# CMAKE_SYSTEM_PROCESSOR and include it. Debian's gcc and g++ for that CPU
# (a cross compiler where it is not the build machine's) are given musl's
# headers and start files (musl-dev of that architecture) through gcc's
# driver file, and a libstdc++ configured for musl.
# tools/build-musl-toolchain builds that library from Debian's gcc-12-source
# into musl-toolchain/ of the build tree, at the first configure and again
# only when its sources change. Programs built so are static; the release
# tool is a static PIE.
set(CMAKE_SYSTEM_NAME Linux)
set(linkpeel_musl_triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-musl)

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
            ${CMAKE_SYSTEM_PROCESSOR}
    RESULT_VARIABLE linkpeel_musl_result)
  if(NOT linkpeel_musl_result EQUAL 0)
    message(FATAL_ERROR "The C++ library for musl could not be built (see above)")
  endif()
endif()

# gcc and g++ with musl's driver file and, for C++, this libstdc++'s headers: as
# compilers of their own, so that flags given to CMake add to them.
set(CMAKE_C_COMPILER ${LINKPEEL_MUSL_TOOLCHAIN}/bin/${linkpeel_musl_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${LINKPEEL_MUSL_TOOLCHAIN}/bin/${linkpeel_musl_triplet}-g++)
# Nothing of the build machine's glibc is found.
set(CMAKE_FIND_ROOT_PATH /usr/lib/${linkpeel_musl_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
