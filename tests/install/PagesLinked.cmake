# Fails when the program lacks a property page that the pages library holds: the page
# makers (CreatePageOf<page>) the library defines must all be defined in the program.
# cmake -DNM=nm -DPROGRAM=path -DPAGES=libcorvane_pages.a -P PagesLinked.cmake
function(page_makers file out)
  execute_process(COMMAND ${NM} -C --defined-only ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${NM} could not read ${file}")
  endif()
  string(REGEX MATCHALL "CreatePageOf<[^>]+>" makers "${symbols}")
  list(REMOVE_DUPLICATES makers)
  set(${out} ${makers} PARENT_SCOPE)
endfunction()

page_makers(${PAGES} expected)
list(LENGTH expected count)
if(count LESS 10)
  message(FATAL_ERROR "the pages library ${PAGES} holds only ${count} pages")
endif()
page_makers(${PROGRAM} held)
set(missing ${expected})
list(REMOVE_ITEM missing ${held})
list(LENGTH missing lacking)
if(lacking GREATER 0)
  message(FATAL_ERROR "${PROGRAM} lacks ${lacking} of the ${count} property pages, so their sheets show "
                      "placeholders: ${missing}")
endif()
message(STATUS "${PROGRAM} holds all ${count} property pages")
