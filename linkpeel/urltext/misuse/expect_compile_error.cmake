# SPDX-License-Identifier: MIT
# cmake -DCXX=... -DCXXFLAGS=... -DSOURCE=file.cc -DINCLUDES=dir;dir -P this
# Compiles SOURCE as it is, which must succeed, then with LINKPEEL_MISUSE
# defined, which must fail with a diagnostic matching the regular
# expression on the source's "// expect-error: " line.
file(STRINGS ${SOURCE} expect REGEX "^// expect-error: ")
if(NOT expect)
  message(FATAL_ERROR "${SOURCE} has no \"// expect-error: \" line")
endif()
string(REGEX REPLACE "^// expect-error: " "" expect "${expect}")

separate_arguments(flags UNIX_COMMAND "${CXXFLAGS}")
set(command ${CXX} ${flags} -std=c++20 -fsyntax-only -Wall -Wextra -Werror)
foreach(dir IN LISTS INCLUDES)
  list(APPEND command -I${dir})
endforeach()

execute_process(COMMAND ${command} ${SOURCE} RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the correct use does not compile:\n${errors}")
endif()

execute_process(COMMAND ${command} -DLINKPEEL_MISUSE ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "the misuse compiles")
endif()
if(NOT errors MATCHES "${expect}")
  message(FATAL_ERROR "the misuse fails, but not with \"${expect}\":\n${errors}")
endif()
message(STATUS "refused as expected: ${expect}")
