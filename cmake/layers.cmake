# SPDX-License-Identifier: MIT
# The include_layers test: every #include "linkpeel/..." keeps to the
# layers, as the targets' links have them (tools/check_includes.py says the
# rules). For each folder under linkpeel/, what its production targets link,
# directly or through what those pass on publicly, is read off the targets
# themselves, so the rule and the build cannot drift apart.

# The linkpeel targets that target links: in LINK_LIBRARIES (direct) or, for
# a dependency, INTERFACE_LINK_LIBRARIES (what it passes on), followed on.
function(linkpeel_linked_targets target property out)
  get_target_property(items ${target} ${property})
  set(found "")
  foreach(item IN LISTS items)
    if(NOT item MATCHES "^linkpeel(::|_)[a-z_]+$" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    linkpeel_linked_targets(${item} INTERFACE_LINK_LIBRARIES passed)
    list(APPEND found ${item} ${passed})
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folder under linkpeel/ that defines target; empty for one elsewhere.
function(linkpeel_folder_of target out)
  get_target_property(directory ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/linkpeel ${directory})
  if(folder MATCHES "^\\.\\.")
    set(folder "")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(linkpeel_add_layers_test)
  set(targets linkpeel_base linkpeel_platform linkpeel_urltext linkpeel_logging
              linkpeel_dispatch linkpeel_commands linkpeel_cli linkpeel)
  set(folders "")
  foreach(target IN LISTS targets)
    linkpeel_folder_of(${target} folder)
    list(APPEND folders ${folder})
    linkpeel_linked_targets(${target} LINK_LIBRARIES linked)
    foreach(dependency IN LISTS linked)
      linkpeel_folder_of(${dependency} there)
      if(there AND NOT there STREQUAL folder)
        list(APPEND links_${folder} ${there})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(arguments "")
  foreach(folder IN LISTS folders)
    set(links ${links_${folder}})
    list(REMOVE_DUPLICATES links)
    list(JOIN links "," links)
    list(APPEND arguments "${folder}=${links}")
  endforeach()
  # The installed internal headers, as cmake/install.cmake lists them (in
  # a build that installs the libraries).
  set(installed "")
  foreach(library urltext base)
    if(DEFINED linkpeel_${library}_internal_headers)
      set(names "")
      foreach(header IN LISTS linkpeel_${library}_internal_headers)
        get_filename_component(name ${header} NAME)
        list(APPEND names ${name})
      endforeach()
      list(JOIN names "," names)
      list(APPEND installed "${library}=${names}")
    endif()
  endforeach()
  add_test(NAME include_layers
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/check_includes.py ${PROJECT_SOURCE_DIR}
            --links ${arguments} --installed ${installed})
endfunction()
