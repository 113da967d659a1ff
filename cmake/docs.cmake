# SPDX-License-Identifier: MIT
# The `docs` target: the reference of the URL library and the base library in
# HTML (Doxygen, Debian's doxygen package) in docs/html of the build tree,
# with its XML in docs/xml. Doxygen reads a copy of the installed public
# headers, laid out as installed, through docs/doxygen_filter.py (python3),
# and the README's library section as the main page. It fails on any Doxygen
# warning. The docs_complete test builds it and reads the XML
# (docs/check_reference.py): every public declaration documented, every
# class with a brief, include lines as a user writes them, a main page.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "doxygen not found: no docs target")
  return()
endif()
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "python3 not found: no docs target (its filter and check are python3)")
  return()
endif()

set(LINKPEEL_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(LINKPEEL_DOCS_HEADERS ${LINKPEEL_DOCS_OUTPUT}/headers)

# The installed public headers: each library's own, the generated version.h,
# and of internal/ kinds.h, whose Mode and error kinds are the interface's.
file(GLOB_RECURSE linkpeel_docs_sources LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/linkpeel/urltext/*.h ${PROJECT_SOURCE_DIR}/linkpeel/base/*.h)
list(FILTER linkpeel_docs_sources EXCLUDE REGEX "/(internal|misuse|idioms|testing)/")
list(APPEND linkpeel_docs_sources linkpeel/urltext/internal/kinds.h)
set(linkpeel_docs_staged "")
foreach(header IN LISTS linkpeel_docs_sources)
  add_custom_command(OUTPUT ${LINKPEEL_DOCS_HEADERS}/${header}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${header} ${LINKPEEL_DOCS_HEADERS}/${header}
    DEPENDS ${PROJECT_SOURCE_DIR}/${header} VERBATIM)
  list(APPEND linkpeel_docs_staged ${LINKPEEL_DOCS_HEADERS}/${header})
endforeach()
set(version_header linkpeel/urltext/version.h)
add_custom_command(OUTPUT ${LINKPEEL_DOCS_HEADERS}/${version_header}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/include/${version_header}
          ${LINKPEEL_DOCS_HEADERS}/${version_header}
  DEPENDS ${PROJECT_BINARY_DIR}/include/${version_header} VERBATIM)
list(APPEND linkpeel_docs_staged ${LINKPEEL_DOCS_HEADERS}/${version_header})

# The descriptions of the namespaces, which no header owns alone.
add_custom_command(OUTPUT ${LINKPEEL_DOCS_HEADERS}/namespaces.dox
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/namespaces.dox
          ${LINKPEEL_DOCS_HEADERS}/namespaces.dox
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/namespaces.dox VERBATIM)
list(APPEND linkpeel_docs_staged ${LINKPEEL_DOCS_HEADERS}/namespaces.dox)

# The main page: the README's section on the library. Beside the headers,
# as every input is, so that no page names a folder of this build.
set(LINKPEEL_DOCS_MAIN_PAGE ${LINKPEEL_DOCS_HEADERS}/main_page.md)
add_custom_command(OUTPUT ${LINKPEEL_DOCS_MAIN_PAGE}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/docs/doxygen_filter.py --main-page
          ${PROJECT_SOURCE_DIR}/README.md ${LINKPEEL_DOCS_MAIN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/doxygen_filter.py VERBATIM)

set(LINKPEEL_DOCS_INPUT ${LINKPEEL_DOCS_HEADERS})
set(LINKPEEL_DOCS_FILTER "${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/docs/doxygen_filter.py")
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${LINKPEEL_DOCS_OUTPUT}/Doxyfile @ONLY)

add_custom_target(docs
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LINKPEEL_DOCS_OUTPUT}/html ${LINKPEEL_DOCS_OUTPUT}/xml
  COMMAND Doxygen::doxygen ${LINKPEEL_DOCS_OUTPUT}/Doxyfile
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/docs/stable_pages.py ${LINKPEEL_DOCS_OUTPUT}/html
  WORKING_DIRECTORY ${LINKPEEL_DOCS_HEADERS}
  DEPENDS ${linkpeel_docs_staged} ${LINKPEEL_DOCS_MAIN_PAGE} ${PROJECT_SOURCE_DIR}/docs/Doxyfile.in
          ${PROJECT_SOURCE_DIR}/docs/doxygen_filter.py ${PROJECT_SOURCE_DIR}/docs/stable_pages.py
  COMMENT "Doxygen: the reference of linkpeel::urltext in docs/html" VERBATIM)

# The reference leaves out no public declaration. When ctest runs under make
# (dh_auto_test), the build inside it is make's child without the
# jobserver's descriptors: without MAKEFLAGS it does not look for them, and
# warn that they are gone.
if(BUILD_TESTING)
  add_test(NAME docs_complete
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
            ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DPYTHON=${Python3_EXECUTABLE}
            -DCHECK=${PROJECT_SOURCE_DIR}/docs/check_reference.py -DXML=${LINKPEEL_DOCS_OUTPUT}/xml
            -P ${PROJECT_SOURCE_DIR}/docs/docs_complete.cmake)
endif()
