# SPDX-License-Identifier: MIT
# Run by `cmake --install` (cmake/install.cmake calls these around each
# component): keeps, inside the prefix, the list of what the installs of
# linkpeel put there, which tools/uninstall reads:
#   PREFIX/share/linkpeel/install-manifest.txt
# Every install adds to the list of the prefix it installs into, so an
# install into /usr/local and then one into ~/.local keep a list each, and
# components installed one after the other add up. A line is a file, or a
# folder (ending in "/") that did not exist until an install made it; the
# folders that were there before are not listed, so an uninstall keeps them.
# Paths are relative to the prefix, and absolute for a file outside it (an
# absolute CMAKE_INSTALL_<dir>). DESTDIR is honoured as cmake --install
# honours it, and is not written into the list.
#
# With LINKPEEL_INSTALL_MANIFEST=0 in the environment no list is written:
# a package or an archive made from a staged install lists its files itself
# (debian/rules, tools/release-tarball).
#
# cmake --install also writes CMake's own list into the build tree
# (install_manifest_<COMPONENT>.txt, at its very end). Run as root in a tree
# a user built (sudo cmake --install), it would become root's, and that
# user's next install from the tree (--prefix ~/.local) would end with
# "Permission denied" after installing everything: so as root it is made
# beforehand, the tree's owner's, and CMake writes it in place.

set(linkpeel_manifest_header
  "# What cmake --install of linkpeel put under this prefix; tools/uninstall PREFIX removes it.")

function(linkpeel_manifest_enabled out)
  if("$ENV{LINKPEEL_INSTALL_MANIFEST}" STREQUAL "0")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Where a directory given relative to the prefix, or absolute, is installed
# (without DESTDIR, as cmake --install lists its files).
function(linkpeel_manifest_path dir out)
  if(IS_ABSOLUTE "${dir}")
    set(path "${dir}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(linkpeel_keep_build_tree_owner build_dir)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND stat -c %u:%g "${build_dir}" OUTPUT_VARIABLE owner
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT uid STREQUAL "0" OR owner STREQUAL "" OR owner MATCHES "^0:")
    return()
  endif()
  if(CMAKE_INSTALL_COMPONENT)
    set(list "${build_dir}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    set(list "${build_dir}/install_manifest.txt")
  endif()
  if(NOT EXISTS "${list}")
    file(TOUCH "${list}")
  endif()
  execute_process(COMMAND chown "${owner}" "${list}")
endfunction()

# Before a component's files: notes which of the folders it installs into,
# and of their parents below the prefix, do not exist yet.
function(linkpeel_manifest_begin)
  linkpeel_manifest_enabled(enabled)
  if(NOT enabled)
    return()
  endif()
  linkpeel_manifest_path("." root)
  get_property(missing GLOBAL PROPERTY LINKPEEL_MANIFEST_MISSING)
  foreach(dir IN LISTS ARGN)
    linkpeel_manifest_path("${dir}" path)
    while(NOT path STREQUAL root)
      cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
      if(NOT inside)
        break()
      endif()
      if(NOT IS_DIRECTORY "$ENV{DESTDIR}${path}")
        list(APPEND missing "${path}")
      endif()
      cmake_path(GET path PARENT_PATH path)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  set_property(GLOBAL PROPERTY LINKPEEL_MANIFEST_MISSING "${missing}")
endfunction()

# The entry of an installed path: relative to the prefix when it lies inside.
function(linkpeel_manifest_entry path root out)
  cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
  if(inside)
    file(RELATIVE_PATH entry "${root}" "${path}")
  else()
    set(entry "${path}")
  endif()
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

# After a component's files: adds them, and the folders made for them, to
# the prefix's list. A macro, so that the list itself joins the files that
# cmake --install names in the build tree's install_manifest.txt.
macro(linkpeel_manifest_end datadir)
  linkpeel_manifest_enabled(linkpeel_manifest_on)
  if(linkpeel_manifest_on)
    linkpeel_manifest_write("${datadir}" linkpeel_manifest_file)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${linkpeel_manifest_file}")
    list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
  endif()
endmacro()

function(linkpeel_manifest_write datadir out)
  linkpeel_manifest_path("." root)
  linkpeel_manifest_path("${datadir}/linkpeel" manifest_dir)
  set(manifest "${manifest_dir}/install-manifest.txt")
  set(staged "$ENV{DESTDIR}${manifest}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${manifest_dir}")  # before the folders made are looked for
  linkpeel_manifest_entry("${manifest}" "${root}" manifest_entry)
  set(entries "${manifest_entry}")
  if(EXISTS "${staged}")
    file(STRINGS "${staged}" kept REGEX "^[^#]")
    list(APPEND entries ${kept})
  endif()
  foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    linkpeel_manifest_entry("${path}" "${root}" entry)
    list(APPEND entries "${entry}")
  endforeach()
  get_property(missing GLOBAL PROPERTY LINKPEEL_MANIFEST_MISSING)
  foreach(path IN LISTS missing)
    if(IS_DIRECTORY "$ENV{DESTDIR}${path}")
      linkpeel_manifest_entry("${path}" "${root}" entry)
      list(APPEND entries "${entry}/")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  list(SORT entries)
  list(JOIN entries "\n" text)
  file(WRITE "${staged}" "${linkpeel_manifest_header}\n${text}\n")
  set(${out} "${manifest}" PARENT_SCOPE)
endfunction()
