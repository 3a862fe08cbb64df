# The layer check over a planted tree: exactly the two back-includes are refused (one by its
# folder name, one through a relative path), and the downward and same-folder includes beside
# them pass. Then the real tree passes.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake")

zarbad_check_layers("${CMAKE_CURRENT_LIST_DIR}/planted" got)
set(want
  "game/world/back.h: #include \"ui/hud.h\" (game -> ui)"
  "services/up.h: #include \"../shell/shell.h\" (services -> shell)")
if(NOT got STREQUAL want)
  list(JOIN got "\n  " got_text)
  list(JOIN want "\n  " want_text)
  message(FATAL_ERROR "planted tree: refused\n  ${got_text}\nwanted\n  ${want_text}")
endif()

zarbad_check_layers("${CMAKE_CURRENT_LIST_DIR}/../../src" real)
if(real)
  list(JOIN real "\n  " real_text)
  message(FATAL_ERROR "src: back-includes\n  ${real_text}")
endif()
message(STATUS "layers: the planted back-includes are refused, src holds none")
