# Checks every quoted include below SOURCE_DIR against the layers: a folder may include itself and
# the folders listed for it, nothing else. Run with cmake -DSOURCE_DIR=... -P CheckLayers.cmake.
#
# entry → app → scenes → ui/widgets → ui/focus → engine; scenes → net → model; app, scenes, ui →
# bridge → engine. The bridge may read the records it hands to the host (the play hand-off takes a
# video list); the records know only the engine.
#
# Inside the engine: ui → network → platform → director → action → scene → render → core → base.
# No include crosses that order any more; engine_crossings would name one that had to (with its
# reason in docs/architecture.md), and a listed one that is gone fails too, so the list only shrinks.

cmake_policy(SET CMP0057 NEW)

# Longest prefix first: ui/widgets and ui/focus before any shorter match.
set(engine_layers engine/ui engine/network engine/platform engine/director engine/action engine/scene engine/render
    engine/core engine/base)
set(layers entry app scenes ui/widgets ui/focus net model bridge ${engine_layers})
set(allowed_entry app scenes ui/widgets ui/focus net model bridge engine)
set(allowed_app scenes ui/widgets ui/focus net model bridge engine)
set(allowed_scenes ui/widgets ui/focus net model bridge engine)
set(allowed_ui/widgets ui/focus model bridge engine)
set(allowed_ui/focus bridge engine)
set(allowed_net model engine)
set(allowed_model engine)
set(allowed_bridge model engine)
# Each engine folder may include the folders below it in engine_layers.
set(below ${engine_layers})
foreach(layer ${engine_layers})
  list(REMOVE_AT below 0)
  set(allowed_${layer} ${below})
endforeach()
# file|layer it includes against the order.
set(engine_crossings "")
set(crossings_seen "")

function(layer_of path out)
  foreach(layer ${layers})
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the src folder, got '${SOURCE_DIR}'")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(failures "")
set(checked 0)
foreach(source ${sources})
  layer_of("${source}" from)
  if(from STREQUAL "")
    string(APPEND failures "\n  ${source}: not in any layer; add its folder to tests/layers/CheckLayers.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    math(EXPR checked "${checked} + 1")
    # Quoted includes outside src/ (a header beside the file, a third-party header) are not ours.
    if(NOT EXISTS "${SOURCE_DIR}/${included}")
      continue()
    endif()
    layer_of("${included}" to)
    if(to STREQUAL from)
      continue()
    endif()
    # The layers above the engine see it as one.
    set(to_checked "${to}")
    if(NOT from MATCHES "^engine/" AND to MATCHES "^engine/")
      set(to_checked engine)
    endif()
    list(FIND allowed_${from} "${to_checked}" index)
    if(index EQUAL -1 AND "${source}|${to}" IN_LIST engine_crossings)
      list(APPEND crossings_seen "${source}|${to}")
      continue()
    endif()
    if(index EQUAL -1)
      if(to STREQUAL "")
        set(to "no layer")
      endif()
      string(APPEND failures "\n  ${source}: #include \"${included}\" (${from} may not include ${to})")
    endif()
  endforeach()
endforeach()

foreach(crossing ${engine_crossings})
  if(NOT crossing IN_LIST crossings_seen)
    string(REPLACE "|" " no longer includes " text "${crossing}")
    string(APPEND failures "\n  ${text}: remove it from engine_crossings")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the layers (a folder includes only the layers below it):${failures}")
endif()
message(STATUS "layers: ${checked} includes in ${SOURCE_DIR} follow the layers")
