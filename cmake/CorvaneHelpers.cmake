# Sources are gathered per folder so that a new file needs no build edit.
# Headless files sit in their layer folder or its part subfolders; wx files in a wx/ subfolder.

# wx: ON collects only the files of wx/ folders beneath dirs, OFF every file but those.
function(corvane_collect out wx)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    if(wx)
      list(FILTER found INCLUDE REGEX "^${dir}/(.*/)?wx/")
    else()
      list(FILTER found EXCLUDE REGEX "^${dir}/(.*/)?wx/")
    endif()
    # *Main.cpp files are program entry points, never library members.
    list(FILTER found EXCLUDE REGEX "Main\\.cpp$")
    list(TRANSFORM found PREPEND ${CMAKE_SOURCE_DIR}/)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(corvane_use_wx target)
  target_include_directories(${target} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} PUBLIC ${wxWidgets_DEFINITIONS})
  target_compile_options(${target} PUBLIC ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} PUBLIC ${wxWidgets_LIBRARIES})
endfunction()

# One static library per line of the layer table, linked only to the layers the line
# names. A headless library has no wx include path, so a wx include there fails to build.
# The layers of CORVANE_WHOLE_LAYERS are linked whole wherever they are linked: files of
# theirs register themselves and nothing names them (property pages), which a linker
# would leave out of a static library.
function(corvane_layers table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines)
  set(made)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z]+(\\.wx)?)[ \t]+([^:]+):(.*)$")
      message(FATAL_ERROR "${table}: cannot read \"${line}\"")
    endif()
    set(layer ${CMAKE_MATCH_1})
    set(wx OFF)
    if(CMAKE_MATCH_2)
      set(wx ON)
    endif()
    separate_arguments(dirs UNIX_COMMAND "${CMAKE_MATCH_3}")
    separate_arguments(uses UNIX_COMMAND "${CMAKE_MATCH_4}")
    string(REPLACE "." "_" name "corvane_${layer}")

    corvane_collect(srcs ${wx} ${dirs})
    if(NOT srcs)
      set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Threads::Threads)
    if(wx)
      corvane_use_wx(${name})
    endif()
    foreach(use IN LISTS uses)
      string(REPLACE "." "_" used "corvane_${use}")
      if(NOT used IN_LIST made)
        message(FATAL_ERROR "${table}: ${layer} uses ${use}, which is not on an earlier line")
      endif()
      if(use IN_LIST CORVANE_WHOLE_LAYERS)
        target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${used}>")
      else()
        target_link_libraries(${name} PUBLIC ${used})
      endif()
    endforeach()
    list(APPEND made ${name})

    # Links every object of the layer with only the layers it uses: a call upwards,
    # even to a function declared by hand, leaves a symbol undefined and fails the build.
    add_executable(${name}_linkcheck ${CMAKE_SOURCE_DIR}/cmake/LinkCheckMain.cpp)
    target_link_libraries(${name}_linkcheck PRIVATE -Wl,--whole-archive ${name} -Wl,--no-whole-archive)
  endforeach()
endfunction()
