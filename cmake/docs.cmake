# SPDX-License-Identifier: MIT
# The `docs` target: the reference of the URL library and the base library in HTML (Doxygen, Debian's
# doxygen package), from the installed public headers, in docs/html of the
# build tree. It fails on any Doxygen warning, an undocumented public
# declaration included.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "doxygen not found: no docs target")
  return()
endif()

file(GLOB linkpeel_docs_headers LIST_DIRECTORIES false
     ${PROJECT_SOURCE_DIR}/linkpeel/urltext/*.h ${PROJECT_SOURCE_DIR}/linkpeel/base/*.h)
# Mode and the error kinds are the interface's, declared in the bottom
# header that url_error.h and percent.h include.
list(APPEND linkpeel_docs_headers ${PROJECT_BINARY_DIR}/include/linkpeel/urltext/version.h
     ${PROJECT_SOURCE_DIR}/linkpeel/urltext/internal/kinds.h)
list(FILTER linkpeel_docs_headers EXCLUDE REGEX "/record_builder\\.h$")
list(SORT linkpeel_docs_headers)
list(JOIN linkpeel_docs_headers " " LINKPEEL_DOCS_INPUT)
set(LINKPEEL_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/docs/Doxyfile @ONLY)

add_custom_target(docs
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LINKPEEL_DOCS_OUTPUT}/html
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/docs/Doxyfile
  # Doxygen names a page for each source folder after a hash of its absolute
  # path; with SHOW_FILES off no page links to them, and dropped they leave
  # the same bytes from builds in different folders.
  COMMAND sh -c "rm -f '${LINKPEEL_DOCS_OUTPUT}/html/'dir_*.html"
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${linkpeel_docs_headers} ${PROJECT_SOURCE_DIR}/docs/Doxyfile.in
  COMMENT "Doxygen: the reference of linkpeel::urltext in docs/html" VERBATIM)

# Every public declaration documented: the docs target fails otherwise.
# When ctest runs under make (dh_auto_test), the build inside it is make's
# child without the jobserver's descriptors: without MAKEFLAGS it does not
# look for them, and warn that they are gone.
if(BUILD_TESTING)
  add_test(NAME docs_complete
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
            ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
endif()
