# Which sources can go into the headless core: a file is headless when everything it includes,
# followed through the project's own headers, is the standard library, the C library, glm,
# nlohmann-json, GoogleTest or a header of the core itself. Anything that reaches SDL, GL, the
# font libraries, the network or the rest of the engine (app loop, audio, text, 2D toolkit,
# renderer) is not, and neither is a test that runs the inspection tool.

# Headers of the core, relative to src/.
set(ZARBAD_CORE_HEADERS
  "^(platform/core/|platform/render/(mesh|scene|image|primitives|emitter|text3d)\\.h$|platform/app/lifetime\\.h$|data/|game/(city|cast|world|look)/)")
# Outside libraries the core has no use for.
set(ZARBAD_GPU_SIDE_LIBS
  "^(SDL|GLES|EGL|GL/|ft2build|freetype|hb[.-]|harfbuzz|fribidi|curl/|openssl/|zlib|stb_|httplib|sqlite3|benchmark/)")
# Test helpers that need the whole game (a GL context, the tool's or the server's executable).
set(ZARBAD_GAME_TEST_HELPERS
  "^(support/need_gl\\.h|support/tool_run\\.h|support/needs_game\\.h|support/server_run\\.h)$")

# zarbad_headless(FILE OUT): OUT is TRUE when FILE is headless. Results are remembered for the
# configure run; an include cycle counts as headless while it is being followed.
function(zarbad_headless file out)
  string(MD5 key "${file}")
  get_property(known GLOBAL PROPERTY "ZB_HEADLESS_${key}")
  if(NOT "${known}" STREQUAL "")
    set(${out} ${known} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY "ZB_HEADLESS_${key}" TRUE)
  set(result TRUE)
  get_filename_component(here "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(delim "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "${ZARBAD_GPU_SIDE_LIBS}" OR name MATCHES "${ZARBAD_GAME_TEST_HELPERS}")
      set(result FALSE)
      break()
    endif()
    if(delim STREQUAL "<")
      continue()
    endif()
    # A quoted include: next to the file, then under src/, then under tests/.
    set(found "")
    foreach(dir "${here}" "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
      if(EXISTS "${dir}/${name}")
        set(found "${dir}/${name}")
        break()
      endif()
    endforeach()
    if(found STREQUAL "")
      continue()  # not the project's: left to the compiler
    endif()
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/src" "${found}")
    if(NOT rel MATCHES "^\\.\\./" AND NOT rel MATCHES "${ZARBAD_CORE_HEADERS}")
      set(result FALSE)  # a header of the engine or the game above the core
      break()
    endif()
    zarbad_headless("${found}" sub)
    if(NOT sub)
      set(result FALSE)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "ZB_HEADLESS_${key}" ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# zarbad_split_headless(OUT_HEADLESS OUT_OTHER FILES...)
function(zarbad_split_headless out_yes out_no)
  set(yes "")
  set(no "")
  foreach(f IN LISTS ARGN)
    zarbad_headless("${f}" ok)
    if(ok)
      list(APPEND yes "${f}")
    else()
      list(APPEND no "${f}")
    endif()
  endforeach()
  set(${out_yes} "${yes}" PARENT_SCOPE)
  set(${out_no} "${no}" PARENT_SCOPE)
endfunction()
