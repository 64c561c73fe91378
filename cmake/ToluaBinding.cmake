# qel_tolua_binding: a script binding generated at build time from .pkg files by Debian's tolua++5.1.
#
#   qel_tolua_binding(<target> NAME <package> ORDER <list file>)
#   qel_tolua_binding(<target> NAME <package> PKGS <pkg files...>)
#
# The .pkg files (one per class, beside the class) are joined in the given order into one package,
# which tolua++5.1 turns into <package>.cpp with the generator hooks of platform/lua/ToluaHooks.lua;
# the source is added to <target>. An ORDER file lists one .pkg path a line, relative to the source
# root, or, for a .pkg that configuring generates, relative to the build root after "<build>/";
# blank lines and lines starting with '#' are skipped. The generated files are build products.
# The generator runs on the build machine; a cross build names its target's runtime in QEL_TOLUA_LIBRARY.
find_program(QEL_TOLUA tolua++5.1 REQUIRED)
set(QEL_TOLUA_LIBRARY /usr/lib/libtolua++5.1.a CACHE FILEPATH "The tolua++ runtime archive the bindings link")
set(QEL_TOLUA_HOOKS ${CMAKE_CURRENT_LIST_DIR}/../platform/lua/ToluaHooks.lua)
set(QEL_TOLUA_JOIN ${CMAKE_CURRENT_LIST_DIR}/ToluaJoin.cmake)

function(qel_tolua_binding TARGET)
  cmake_parse_arguments(B "" "NAME;ORDER" "PKGS" ${ARGN})
  set(_pkgs ${B_PKGS})
  if(B_ORDER)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${B_ORDER})
    file(STRINGS ${B_ORDER} _lines)
    foreach(_line IN LISTS _lines)
      string(STRIP "${_line}" _line)
      if(_line STREQUAL "" OR _line MATCHES "^#")
        continue()
      endif()
      if(_line MATCHES "^<build>/(.+)$")
        list(APPEND _pkgs ${PROJECT_BINARY_DIR}/${CMAKE_MATCH_1})
      else()
        list(APPEND _pkgs ${PROJECT_SOURCE_DIR}/${_line})
      endif()
    endforeach()
  endif()
  foreach(_pkg IN LISTS _pkgs)
    if(NOT EXISTS ${_pkg})
      message(FATAL_ERROR "binding ${B_NAME}: missing ${_pkg}")
    endif()
  endforeach()

  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/tolua)
  set(_list ${_dir}/${B_NAME}.pkglist)
  set(_joined ${_dir}/${B_NAME}.pkg)
  set(_source ${_dir}/${B_NAME}.cpp)
  string(REPLACE ";" "\n" _content "${_pkgs}")
  file(MAKE_DIRECTORY ${_dir})
  file(WRITE ${_list}.new "${_content}\n")
  file(COPY_FILE ${_list}.new ${_list} ONLY_IF_DIFFERENT)

  add_custom_command(
    OUTPUT ${_source}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_source}
    COMMAND ${CMAKE_COMMAND} -DLIST=${_list} -DOUT=${_joined} -P ${QEL_TOLUA_JOIN}
    COMMAND ${QEL_TOLUA} -q -L ${QEL_TOLUA_HOOKS} -n ${B_NAME} -o ${_source} ${_joined}
    COMMAND ${CMAKE_COMMAND} -DCHECK=${_source} -P ${QEL_TOLUA_JOIN}
    DEPENDS ${_pkgs} ${_list} ${QEL_TOLUA_HOOKS} ${QEL_TOLUA_JOIN}
    COMMENT "Generating the ${B_NAME} script binding"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${_source})
  # The target may live in another folder, whose build does not run this folder's commands.
  add_custom_target(${B_NAME}_binding DEPENDS ${_source})
  add_dependencies(${TARGET} ${B_NAME}_binding)
  # For the layer check: the target includes what the .pkg files include.
  set_property(TARGET ${TARGET} APPEND PROPERTY QEL_BOUND_PKGS ${_pkgs})
  # The wrappers are generated: their unused-parameter style is the generator's, not ours.
  set_source_files_properties(${_source} PROPERTIES COMPILE_OPTIONS "-Wno-unused-parameter")
endfunction()
