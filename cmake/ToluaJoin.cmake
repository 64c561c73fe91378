# Build steps of a generated binding (cmake -P):
#   -DLIST=<file> -DOUT=<pkg>: joins the .pkg files named in LIST (one path a line) into OUT, in order.
#   -DCHECK=<source>: fails when the generator left no source (tolua++5.1 reports errors with status 0).
if(DEFINED CHECK)
  if(NOT EXISTS ${CHECK})
    message(FATAL_ERROR "tolua++5.1 did not write ${CHECK}")
  endif()
  return()
endif()
file(STRINGS ${LIST} _pkgs)
set(_text "")
foreach(_pkg IN LISTS _pkgs)
  file(READ ${_pkg} _body)
  string(APPEND _text "// ${_pkg}\n${_body}\n")
endforeach()
file(WRITE ${OUT} "${_text}")
