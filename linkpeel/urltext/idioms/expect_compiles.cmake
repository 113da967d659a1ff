# SPDX-License-Identifier: MIT
# cmake -DCXX=... -DCXXFLAGS=... -DSOURCE=file.cc -DINCLUDES=dir;dir -P this
# Compiles SOURCE as C++20 with the warnings of the build, each an error;
# the test fails with the compiler's diagnostics when it does not compile.
separate_arguments(flags UNIX_COMMAND "${CXXFLAGS}")
set(command ${CXX} ${flags} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror)
foreach(dir IN LISTS INCLUDES)
  list(APPEND command -I${dir})
endforeach()
execute_process(COMMAND ${command} ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile:\n${errors}")
endif()
message(STATUS "compiles: ${SOURCE}")
