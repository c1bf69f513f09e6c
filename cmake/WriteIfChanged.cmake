# write_if_changed(path text): writes the file only when its text changes, so that what
# includes a generated file is rebuilt only when the file says something new.
function(write_if_changed path text)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()
