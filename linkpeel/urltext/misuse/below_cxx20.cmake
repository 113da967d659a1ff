# SPDX-License-Identifier: MIT
# cmake -DCXX=... -DCXXFLAGS=... -DINCLUDES=dir;dir -DHEADERS=h;h -P this
# Compiles each public header alone as C++17, which must fail with exactly
# one error, the header's own line saying that it needs C++20; and as C++20,
# which must succeed, so that the test cannot pass on a broken command.
separate_arguments(flags UNIX_COMMAND "${CXXFLAGS}")
set(includes "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND includes -I${dir})
endforeach()
foreach(header IN LISTS HEADERS)
  execute_process(COMMAND ${CXX} ${flags} -std=c++20 -fsyntax-only -x c++ ${includes} ${header}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${header} does not compile as C++20:\n${errors}")
  endif()
  execute_process(COMMAND ${CXX} ${flags} -std=c++17 -fsyntax-only -x c++ ${includes} ${header}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status EQUAL 0)
    message(FATAL_ERROR "${header} compiles as C++17")
  endif()
  string(REGEX MATCHALL "error:[^\n]*" lines "${errors}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT errors MATCHES "error: (#error )?\"linkpeel::(urltext|base) needs C\\+\\+20 \\(-std=c\\+\\+20\\)\"")
    message(FATAL_ERROR "${header} as C++17 does not fail with the one line:\n${errors}")
  endif()
endforeach()
list(LENGTH HEADERS count)
message(STATUS "${count} headers refuse C++17 with one line")
