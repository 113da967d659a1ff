# SPDX-License-Identifier: MIT
# What `cmake --install` puts where (GNUInstallDirs), and the Debian packages
# that CPack makes of it. Two components:
#   linkpeel  the tool, its man page, the bash, zsh and fish completions
#   dev       the static library linkpeel::urltext, its public headers, the
#             CMake package (find_package(linkpeel CONFIG)) and the
#             pkg-config file linkpeel-urltext.pc
# The files only a Debian package carries (copyright, changelog.Debian.gz,
# lintian overrides) are EXCLUDE_FROM_ALL: a component install, which is what
# CPack runs, adds them; a plain `cmake --install` leaves them out.

include(CMakePackageConfigHelpers)

set(linkpeel_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(linkpeel_generated ${PROJECT_BINARY_DIR}/packaging)
set(linkpeel_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/linkpeel)

# Man pages and Debian changelogs are installed compressed, with gzip -9n
# (no name, no time stamp) so that the bytes do not depend on the build.
find_program(LINKPEEL_GZIP gzip REQUIRED)
function(linkpeel_gzip source name)  # packaging/<source> to <build>/packaging/<name>.gz
  add_custom_command(OUTPUT ${linkpeel_generated}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${linkpeel_packaging}/${source} ${linkpeel_generated}/${name}
    COMMAND ${LINKPEEL_GZIP} -9nf ${linkpeel_generated}/${name}
    DEPENDS ${linkpeel_packaging}/${source}
    COMMENT "Compressing packaging/${source}" VERBATIM)
endfunction()
linkpeel_gzip(linkpeel.1 linkpeel.1)
linkpeel_gzip(debian/changelog changelog.Debian)
add_custom_target(linkpeel_packaging_files ALL DEPENDS
  ${linkpeel_generated}/linkpeel.1.gz ${linkpeel_generated}/changelog.Debian.gz)

# The tool.
install(TARGETS linkpeel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT linkpeel)
install(FILES ${linkpeel_generated}/linkpeel.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT linkpeel)
install(FILES ${linkpeel_packaging}/completions/linkpeel.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME linkpeel
  COMPONENT linkpeel)
install(FILES ${linkpeel_packaging}/completions/_linkpeel
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT linkpeel)
install(FILES ${linkpeel_packaging}/completions/linkpeel.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT linkpeel)

# The library: the headers directly in linkpeel/urltext/ are its interface,
# with the generated version.h. Of internal/ only what those headers include
# is installed, listed here; the install test compiles every installed
# header on its own and names any that is missing. A shared build installs
# liblinkpeel_urltext.so.<version> with its SONAME link in the dev
# component, as the static library is.
set(linkpeel_urltext_internal_headers attributes.h fixed_text.h record_internals.h)
install(TARGETS linkpeel_urltext EXPORT linkpeel-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/linkpeel/urltext/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext COMPONENT dev
  FILES_MATCHING PATTERN "*.h" PATTERN internal EXCLUDE PATTERN misuse EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/include/linkpeel/urltext/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext COMPONENT dev)
list(TRANSFORM linkpeel_urltext_internal_headers
  PREPEND ${PROJECT_SOURCE_DIR}/linkpeel/urltext/internal/)
install(FILES ${linkpeel_urltext_internal_headers}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext/internal COMPONENT dev)
install(EXPORT linkpeel-targets NAMESPACE linkpeel::
  DESTINATION ${linkpeel_cmake_dir} COMPONENT dev)
configure_package_config_file(${linkpeel_packaging}/linkpeel-config.cmake.in
  ${linkpeel_generated}/linkpeel-config.cmake INSTALL_DESTINATION ${linkpeel_cmake_dir})
# Before 1.0 a new minor version may break the interface.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(linkpeel_compatibility SameMinorVersion)
else()
  set(linkpeel_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${linkpeel_generated}/linkpeel-config-version.cmake
  COMPATIBILITY ${linkpeel_compatibility})
install(FILES ${linkpeel_generated}/linkpeel-config.cmake
              ${linkpeel_generated}/linkpeel-config-version.cmake
  DESTINATION ${linkpeel_cmake_dir} COMPONENT dev)

file(RELATIVE_PATH LINKPEEL_PC_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" LINKPEEL_PC_PREFIX "${LINKPEEL_PC_PREFIX}")  # "../../../" for /usr
configure_file(${linkpeel_packaging}/linkpeel-urltext.pc.in
  ${linkpeel_generated}/linkpeel-urltext.pc @ONLY)
install(FILES ${linkpeel_generated}/linkpeel-urltext.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# Debian's documentation files, one set in each package.
set(linkpeel_debian_docs
  ${linkpeel_packaging}/debian/copyright ${linkpeel_generated}/changelog.Debian.gz)
install(FILES ${linkpeel_debian_docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkpeel
  COMPONENT linkpeel EXCLUDE_FROM_ALL)
install(FILES ${linkpeel_debian_docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkpeel-dev
  COMPONENT dev EXCLUDE_FROM_ALL)
install(FILES ${linkpeel_packaging}/debian/linkpeel.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME linkpeel
  COMPONENT linkpeel EXCLUDE_FROM_ALL)
install(FILES ${linkpeel_packaging}/debian/linkpeel-dev.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME linkpeel-dev
  COMPONENT dev EXCLUDE_FROM_ALL)

if(BUILD_TESTING)
  add_subdirectory(tests/packaging)
endif()

if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

# Debian packages: cpack -G DEB in a build configured with
# CMAKE_INSTALL_PREFIX=/usr, so that the library goes to the multiarch libdir.
# Version, Debian revision and maintainer come from the newest entry of
# packaging/debian/changelog.
file(STRINGS ${linkpeel_packaging}/debian/changelog linkpeel_changelog)
list(GET linkpeel_changelog 0 linkpeel_entry)
if(NOT linkpeel_entry MATCHES "^linkpeel \\(([^)]+)-([^)-]+)\\)")
  message(FATAL_ERROR "packaging/debian/changelog: no version in \"${linkpeel_entry}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/debian/changelog is at ${CMAKE_MATCH_1}, the project at "
                  "${PROJECT_VERSION}: add an entry before making packages")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})
list(FILTER linkpeel_changelog INCLUDE REGEX "^ -- ")
list(GET linkpeel_changelog 0 linkpeel_trailer)
string(REGEX REPLACE "^ -- (.*>)  .*" "\\1" CPACK_DEBIAN_PACKAGE_MAINTAINER "${linkpeel_trailer}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linkpeel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL linkpeel dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The first line of each package's description is its synopsis; an empty
# summary keeps CPack from putting the project's description before both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(CPACK_DEBIAN_LINKPEEL_PACKAGE_NAME linkpeel)
set(CPACK_DEBIAN_LINKPEEL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_LINKPEEL_DESCRIPTION
"print a URL normalised, or one of its parts
linkpeel parses one URL, given with --url or in LINKPEEL_URL, and prints it
in a normalised form, or its scheme, user name, password, path or one
element of the path. It is made for shell scripts: one line of output, an
empty part prints nothing, and a URL that does not parse gives one log
record on standard error and exit status 1.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME linkpeel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
"URL parsing library of linkpeel (static library and headers)
linkpeel::urltext is the C++20 library behind linkpeel: it parses a URL into
its parts, percent-decodes and encodes them, and writes the URL back in
normalised form. This package holds the static library, its headers, a
CMake package (find_package(linkpeel CONFIG)) and a pkg-config file
(linkpeel-urltext).")

include(CPack)
