# SPDX-License-Identifier: MIT
# What `cmake --install` puts where (GNUInstallDirs). Two components:
#   linkpeel  the tool, its man page, the bash, zsh and fish completions
#   dev       the static library linkpeel::urltext, its public headers, the
#             CMake package (find_package(linkpeel CONFIG)) and the
#             pkg-config file linkpeel-urltext.pc
# The Debian packages are made from the same rules by debian/rules.

include(CMakePackageConfigHelpers)

set(linkpeel_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(linkpeel_generated ${PROJECT_BINARY_DIR}/packaging)
set(linkpeel_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/linkpeel)

# The man page is installed compressed, with gzip -9n (no name, no time
# stamp) so that the bytes do not depend on the build.
find_program(LINKPEEL_GZIP gzip REQUIRED)
function(linkpeel_gzip source name)  # packaging/<source> to <build>/packaging/<name>.gz
  add_custom_command(OUTPUT ${linkpeel_generated}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${linkpeel_packaging}/${source} ${linkpeel_generated}/${name}
    COMMAND ${LINKPEEL_GZIP} -9nf ${linkpeel_generated}/${name}
    DEPENDS ${linkpeel_packaging}/${source}
    COMMENT "Compressing packaging/${source}" VERBATIM)
endfunction()
linkpeel_gzip(linkpeel.1 linkpeel.1)
add_custom_target(linkpeel_packaging_files ALL DEPENDS ${linkpeel_generated}/linkpeel.1.gz)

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

# The library: the headers directly in linkpeel/urltext/ are its interface.
# Of internal/ only what those headers include is installed, listed here; the
# install test compiles every installed header on its own and names any
# that is missing.
set(linkpeel_urltext_internal_headers fixed_text.h)
install(TARGETS linkpeel_urltext EXPORT linkpeel-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/linkpeel/urltext/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext COMPONENT dev
  FILES_MATCHING PATTERN "*.h" PATTERN internal EXCLUDE)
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

if(BUILD_TESTING)
  add_subdirectory(tests/packaging)
endif()

