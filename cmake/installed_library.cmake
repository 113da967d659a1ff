# SPDX-License-Identifier: MIT
# linkpeel_installed_library(NAME SOURCES files... [DEPENDS names...])
# builds one of the libraries installed for other projects (base, urltext):
# linkpeel_NAME, static by default and shared with -DBUILD_SHARED_LIBS=ON.
# Either way it is position-independent (a static copy can go into a shared
# object), built without exceptions (nothing in it may throw), and exports
# only what its public headers mark for export. The sources are compiled
# once, as linkpeel_NAME_objects; the product library and, in a shared build,
# the static copy linkpeel_NAME_static are made of them. linkpeel::NAME is
# what the targets here link, the static one: the tool stays self-contained
# whichever library is installed. DEPENDS names the installed libraries
# whose headers the public headers include, linked publicly.
function(linkpeel_installed_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  set(objects linkpeel_${name}_objects)
  add_library(${objects} OBJECT ${arg_SOURCES})
  set_target_properties(${objects} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Position-independent code may call its own exported functions through
  # the PLT and not inline them; the library never expects them to be
  # replaced.
  target_compile_options(${objects} PRIVATE -fno-exceptions
    $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
  target_include_directories(${objects} PRIVATE
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include)
  target_compile_features(${objects} PRIVATE cxx_std_20)
  target_link_libraries(${objects} PRIVATE linkpeel::warnings)

  set(kinds STATIC)
  set(targets linkpeel_${name})
  if(BUILD_SHARED_LIBS)
    set(kinds SHARED STATIC)
    list(APPEND targets linkpeel_${name}_static)
  endif()
  foreach(target kind IN ZIP_LISTS targets kinds)
    add_library(${target} ${kind} $<TARGET_OBJECTS:${objects}>)
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${target} PUBLIC cxx_std_20)
    foreach(dependency IN LISTS arg_DEPENDS)
      # The shared product links the shared product; a static one the copy
      # the project's own targets link.
      if(kind STREQUAL "SHARED")
        target_link_libraries(${target} PUBLIC linkpeel_${dependency})
      else()
        target_link_libraries(${target} PUBLIC linkpeel::${dependency})
      endif()
    endforeach()
  endforeach()
  list(GET targets -1 linked)
  add_library(linkpeel::${name} ALIAS ${linked})
  set_target_properties(linkpeel_${name} PROPERTIES
    EXPORT_NAME ${name} OUTPUT_NAME linkpeel_${name}
    # Before 1.0 each minor version may break the interface, as the CMake
    # package's version rule says: liblinkpeel_NAME.so.0.1.
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endfunction()
