# SPDX-License-Identifier: MIT
# What `cmake --install` puts where (GNUInstallDirs). Two components:
#   linkpeel  the tool, its man page, the bash, zsh and fish completions
#   dev       the static library linkpeel::urltext with the base library
#             linkpeel::base it links, their public headers, the CMake
#             package (find_package(linkpeel CONFIG)) and the pkg-config
#             file linkpeel-urltext.pc
# The Debian packages are made from the same rules by debian/rules; the
# release tarball (target release_tarball) by tools/release-tarball.
#
# Each component also keeps the list of what it installed in the prefix,
# PREFIX/share/linkpeel/install-manifest.txt (cmake/install-manifest.cmake),
# from which tools/uninstall removes it again. So that folders the install
# made are removed and those that were there before kept, each component
# names below the folders it installs into; the uninstall test finds any
# that is missing, as an empty folder left behind.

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

set(linkpeel_manifest_script ${PROJECT_SOURCE_DIR}/cmake/install-manifest.cmake)
function(linkpeel_manifest_rules_begin component)  # COMPONENT DIR...: before its rules
  set(dirs ${ARGN} ${CMAKE_INSTALL_DATADIR}/linkpeel)
  list(JOIN dirs "\" \"" dirs)
  install(CODE "include(\"${linkpeel_manifest_script}\")\nlinkpeel_keep_build_tree_owner(\"${PROJECT_BINARY_DIR}\")
linkpeel_manifest_begin(\"${dirs}\")" COMPONENT ${component})
endfunction()
function(linkpeel_manifest_rules_end component)  # COMPONENT: after its rules
  install(CODE "linkpeel_manifest_end(\"${CMAKE_INSTALL_DATADIR}\")" COMPONENT ${component})
endfunction()

# The tool.
linkpeel_manifest_rules_begin(linkpeel ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
  ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(TARGETS linkpeel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT linkpeel)
install(FILES ${linkpeel_generated}/linkpeel.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT linkpeel)
install(FILES ${linkpeel_packaging}/completions/linkpeel.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME linkpeel
  COMPONENT linkpeel)
# zsh searches share/zsh/vendor-completions only under /usr, as Debian builds
# it, and share/zsh/site-functions elsewhere (/usr/local's is on its default
# fpath). The prefix is the one given at install time (cmake --install
# --prefix), so this is decided then.
install(CODE "set(linkpeel_zsh_source \"${linkpeel_packaging}/completions/_linkpeel\")
  set(linkpeel_datadir \"${CMAKE_INSTALL_DATADIR}\")" COMPONENT linkpeel)
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(linkpeel_zsh_dir vendor-completions)
  else()
    set(linkpeel_zsh_dir site-functions)
  endif()
  if(IS_ABSOLUTE "${linkpeel_datadir}")
    set(linkpeel_zsh_dest "${linkpeel_datadir}/zsh/${linkpeel_zsh_dir}")
  else()
    set(linkpeel_zsh_dest "${CMAKE_INSTALL_PREFIX}/${linkpeel_datadir}/zsh/${linkpeel_zsh_dir}")
  endif()
  file(INSTALL DESTINATION "${linkpeel_zsh_dest}" TYPE FILE FILES "${linkpeel_zsh_source}")
]] COMPONENT linkpeel)
install(FILES ${linkpeel_packaging}/completions/linkpeel.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT linkpeel)
linkpeel_manifest_rules_end(linkpeel)

if(BUILD_TESTING)
  add_subdirectory(tests/packaging)
endif()

# A build against another C library than the one C++ programs of this
# machine use (the musl release) installs the tool alone.
if(NOT LINKPEEL_INSTALL_LIBRARY)
  return()
endif()

# The library: the headers directly in linkpeel/urltext/ and linkpeel/base/
# are its interface, with the generated version.h. Of internal/ only what
# those headers include is installed, listed here (the include_layers test
# holds the headers to it); the install test compiles every
# installed header on its own and names any that is missing. A shared build
# installs liblinkpeel_urltext.so.<version> and liblinkpeel_base.so.<version>
# with their SONAME links in the dev component, as the static libraries are.
set(linkpeel_urltext_internal_headers attributes.h fixed_text.h kinds.h record_internals.h)
set(linkpeel_base_internal_headers export.h)
linkpeel_manifest_rules_begin(dev ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext/internal
  ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/base/internal ${linkpeel_cmake_dir} ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(TARGETS linkpeel_urltext linkpeel_base EXPORT linkpeel-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(library urltext base)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/linkpeel/${library}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/${library} COMPONENT dev
    FILES_MATCHING PATTERN "*.h" PATTERN internal EXCLUDE PATTERN misuse EXCLUDE
    PATTERN idioms EXCLUDE PATTERN testing EXCLUDE)
  list(TRANSFORM linkpeel_${library}_internal_headers
    PREPEND ${PROJECT_SOURCE_DIR}/linkpeel/${library}/internal/)
  install(FILES ${linkpeel_${library}_internal_headers}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/${library}/internal COMPONENT dev)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/include/linkpeel/urltext/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linkpeel/urltext COMPONENT dev)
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

# The pkg-config file names the absolute prefix, as the files of Debian's
# packages do, so it is written at install time for the prefix given then,
# into a folder made now, by the build tree's owner: a file root wrote there
# (sudo cmake --install) is replaced by the owner's next install.
file(MAKE_DIRECTORY ${linkpeel_generated}/pkgconfig)
install(CODE "set(linkpeel_pc_template \"${linkpeel_packaging}/linkpeel-urltext.pc.in\")
  set(linkpeel_pc_work \"${linkpeel_generated}/pkgconfig\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(linkpeel_libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(linkpeel_includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")" COMPONENT dev)
install(CODE [[
  # GNUInstallDirs' directories are relative to the prefix unless given absolute.
  foreach(dir libdir includedir)
    if(IS_ABSOLUTE "${linkpeel_${dir}}")
      set(LINKPEEL_PC_${dir} "${linkpeel_${dir}}")
    else()
      set(LINKPEEL_PC_${dir} "\${prefix}/${linkpeel_${dir}}")
    endif()
  endforeach()
  set(LINKPEEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  configure_file("${linkpeel_pc_template}" "${linkpeel_pc_work}/linkpeel-urltext.pc" @ONLY)
  if(IS_ABSOLUTE "${linkpeel_libdir}")
    set(linkpeel_pc_dest "${linkpeel_libdir}/pkgconfig")
  else()
    set(linkpeel_pc_dest "${CMAKE_INSTALL_PREFIX}/${linkpeel_libdir}/pkgconfig")
  endif()
  file(INSTALL DESTINATION "${linkpeel_pc_dest}" TYPE FILE
    FILES "${linkpeel_pc_work}/linkpeel-urltext.pc")
]] COMPONENT dev)
linkpeel_manifest_rules_end(dev)
