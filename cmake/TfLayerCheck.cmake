# The include direction between the source folders. A folder may include its own headers and
# those of folders on lower layers, always by bare name ("LD_Map.h", never "storage/LD_Map.h"),
# so the include paths a library gets are the only way in.
#
# Used from the configuration (tf_check_includes) and as a script, which the layer test runs on a
# small tree:  cmake -DTF_ROOT=<folder> "-DTF_LAYER_ORDER=a b|c" -P TfLayerCheck.cmake
# (layers separated by "|", folders of one layer by spaces).

# Fills `out` with one line per upward or path-style include found under `root`.
function(tf_find_include_violations root order out)
  set(rank 0)
  set(folders "")
  foreach(level IN LISTS order)
    separate_arguments(names UNIX_COMMAND "${level}")
    foreach(folder IN LISTS names)
      if(NOT IS_DIRECTORY ${root}/${folder})
        continue()
      endif()
      list(APPEND folders ${folder})
      set(rank_${folder} ${rank})
      file(GLOB_RECURSE headers ${root}/${folder}/*.h)
      # A name two folders share belongs to the lower one: that is the header an includer at
      # or above it can mean.
      foreach(h IN LISTS headers)
        get_filename_component(name ${h} NAME)
        if(NOT DEFINED owner_${name})
          set(owner_${name} ${folder})
        endif()
      endforeach()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()

  set(found "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    foreach(src IN LISTS sources)
      file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      file(RELATIVE_PATH where ${root} ${src})
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
        string(REGEX MATCH "^[^/]+" first "${inc}")
        if(inc MATCHES "/" AND DEFINED rank_${first})
          list(APPEND found "${where}: \"${inc}\" names a folder (include headers by bare name)")
          continue()
        endif()
        get_filename_component(name ${inc} NAME)
        if(NOT DEFINED owner_${name})
          continue()
        endif()
        set(owner ${owner_${name}})
        if(rank_${owner} GREATER rank_${folder})
          list(APPEND found "${where}: \"${inc}\" belongs to ${owner}/, a layer above ${folder}/")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(tf_report_include_violations found)
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "Layer violation: a folder includes a header of a higher layer or by path:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND TF_ROOT)
  get_filename_component(root "${TF_ROOT}" ABSOLUTE)
  string(REPLACE "|" ";" order "${TF_LAYER_ORDER}")
  tf_find_include_violations(${root} "${order}" found)
  tf_report_include_violations("${found}")
  message(STATUS "Includes follow the layers")
endif()
