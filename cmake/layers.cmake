# The order of the layers under src/: a file includes headers of its own layer and of the layers
# below it, never above. Programs sit on top (src/main.cpp, tools/, tests/, bench/ are not checked):
#
#   shell -> ui, server -> services -> game -> data -> platform
#
# Configuring runs the check over the real tree and stops on a back-include. The same file runs as
# a script, `cmake -DZARBAD_LAYER_ROOT=DIR -P cmake/layers.cmake`, over any tree laid out like src/
# (the tests plant a back-include in a copy and expect it refused).

if(CMAKE_SCRIPT_MODE_FILE AND NOT CMAKE_PROJECT_NAME)
  cmake_minimum_required(VERSION 3.25)
endif()

set(ZARBAD_LAYERS_BELOW_platform "")
set(ZARBAD_LAYERS_BELOW_data "platform")
set(ZARBAD_LAYERS_BELOW_game "data;platform")
set(ZARBAD_LAYERS_BELOW_services "game;data;platform")
set(ZARBAD_LAYERS_BELOW_ui "services;game;data;platform")
set(ZARBAD_LAYERS_BELOW_server "services;game;data;platform")
set(ZARBAD_LAYERS_BELOW_shell "ui;services;game;data;platform")
set(ZARBAD_LAYERS "platform;data;game;services;ui;server;shell")

# zarbad_layer_of(REL OUT): the layer of a path relative to the source root ("" when none).
function(zarbad_layer_of rel out)
  set(layer "")
  if(rel MATCHES "^([a-z_]+)/")
    if(CMAKE_MATCH_1 IN_LIST ZARBAD_LAYERS)
      set(layer "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# zarbad_check_layers(ROOT OUT): OUT is the list of back-includes found under ROOT, each as
# "file: #include "header" (layer -> layer)"; empty when the order holds.
function(zarbad_check_layers root out)
  get_filename_component(root "${root}" ABSOLUTE)
  set(found "")
  file(GLOB_RECURSE files "${root}/*.h" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.c")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${root}" "${file}")
    zarbad_layer_of("${rel}" from)
    if(from STREQUAL "")
      continue()
    endif()
    get_filename_component(here "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(name "${CMAKE_MATCH_1}")
      # Next to the file first (the compiler's own order for quoted names), then under the root.
      if(EXISTS "${here}/${name}")
        file(RELATIVE_PATH target "${root}" "${here}/${name}")
      else()
        set(target "${name}")
      endif()
      zarbad_layer_of("${target}" to)
      if(to STREQUAL "" OR to STREQUAL from OR to IN_LIST ZARBAD_LAYERS_BELOW_${from})
        continue()
      endif()
      list(APPEND found "${rel}: #include \"${name}\" (${from} -> ${to})")
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ZARBAD_LAYER_ROOT)
    message(FATAL_ERROR "layers: give the tree as -DZARBAD_LAYER_ROOT=DIR")
  endif()
  zarbad_check_layers("${ZARBAD_LAYER_ROOT}" back)
  if(back)
    list(JOIN back "\n  " text)
    message(FATAL_ERROR "layers: includes that run back up the order:\n  ${text}")
  endif()
  message(STATUS "layers: every include runs downward")
endif()
