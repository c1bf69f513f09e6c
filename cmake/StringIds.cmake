# Writes res/StringIds.h: the name of every row of the string table (res/strings/*.inc,
# rows STR(NAME, id, "text")) as an enumerator. Run as a script (cmake -P) with DIR and
# OUT; the header is only replaced when a name or an id changes, so editing a text
# rebuilds the table alone. A name used for two ids, or an id given two names, stops the
# build.
if(NOT DIR OR NOT OUT)
  message(FATAL_ERROR "StringIds: DIR and OUT are needed")
endif()
file(GLOB incs RELATIVE ${DIR} ${DIR}/*.inc)
list(SORT incs)
set(rows "")
foreach(inc IN LISTS incs)
  # Matched on the whole text: a row's head holds no character that CMake's lists treat
  # specially, whatever its text holds.
  file(READ ${DIR}/${inc} content)
  set(content "\n${content}")
  string(REGEX MATCHALL "\nSTR\\(" starts "${content}")
  string(REGEX MATCHALL "\nSTR\\([A-Z][A-Z0-9_]*, (0x[0-9A-Fa-f]+|[0-9]+), \"" heads "${content}")
  list(LENGTH starts row_count)
  list(LENGTH heads head_count)
  if(NOT row_count EQUAL head_count)
    message(FATAL_ERROR "StringIds: ${inc}: a row is STR(NAME, id, \"text\") on one line")
  endif()
  foreach(head IN LISTS heads)
    string(REGEX MATCH "STR\\(([A-Z][A-Z0-9_]*), (0x[0-9A-Fa-f]+|[0-9]+)," _ "${head}")
    set(name ${CMAKE_MATCH_1})
    set(literal ${CMAKE_MATCH_2})
    math(EXPR id "${literal}")
    if(DEFINED id_of_${name})
      if(NOT id_of_${name} EQUAL id)
        message(FATAL_ERROR "StringIds: ${inc}: ${name} names ${id_of_${name}} and ${id}")
      endif()
      continue()
    endif()
    if(DEFINED name_of_${id} AND NOT name_of_${id} STREQUAL name)
      message(FATAL_ERROR "StringIds: ${inc}: ${id} is named ${name_of_${id}} and ${name}")
    endif()
    set(id_of_${name} ${id})
    set(name_of_${id} ${name})
    string(APPEND rows "    ${name} = ${literal},\n")
  endforeach()
endforeach()
set(text "// Generated from res/strings/*.inc by cmake/StringIds.cmake: the names of the string table's rows.
#pragma once

#include <cstdint>

enum StringId : uint32_t {
${rows}};
")
include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
write_if_changed(${OUT} "${text}")
# The rows themselves, every file's in turn, for res/StringTable.cpp: a new file of rows
# needs no edit there.
if(ROWS)
  set(includes "// Generated from res/strings/*.inc by cmake/StringIds.cmake: every file of rows.\n")
  foreach(inc IN LISTS incs)
    string(APPEND includes "#include \"res/strings/${inc}\"\n")
  endforeach()
  write_if_changed(${ROWS} "${includes}")
endif()
