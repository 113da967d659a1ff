# SPDX-License-Identifier: MIT
# cmake -DBUILD=dir -DPYTHON=python3 -DCHECK=check_reference.py -DXML=dir -P this
# Builds the docs target, which fails on any Doxygen warning, then reads the
# XML it wrote: the test fails on either.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target docs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the docs target failed")
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} ${XML} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the reference leaves out part of the interface")
endif()
