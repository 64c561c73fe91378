# qel_module: a folder's static library from its *.cpp files, and its test executable from test/*.cpp.
#
#   qel_module(NAME qel_engine DEPS <libs...> [TEST_DEPS <libs...>] [TEST_LABELS <labels...>] [STATIC]
#              [INTO <library>])
#
# STATIC makes a static library even while the folder has no sources of its own (generated sources
# are added to it afterwards).
#
# INTO builds the folder's sources into the library of a folder listed earlier, with the folder's headers and
# DEPS, for two folders that call each other (no two libraries may link each other); NAME is then an interface
# library naming that one, so what links NAME links both folders, and the folder keeps its own tests and fuzz
# targets under NAME. INTO may name a folder that itself joined another: the sources go to the library that
# holds them all. Afterwards QEL_MODULE_LIBRARY names the library that holds the folder's sources.
#
# Every test case runs in its own process (gtest_discover_tests), so singletons start fresh. Each fuzz/<Name>.cpp
# of the folder is a fuzz target of the library (qel_module_fuzz).
function(qel_module)
  cmake_parse_arguments(M "STATIC" "NAME;INTO" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(_library ${M_NAME})
  if(M_INTO)
    # A folder that joined another's library passes its joiners on to that library.
    get_target_property(_library ${M_INTO} QEL_MODULE_LIBRARY)
    if(NOT _library)
      set(_library ${M_INTO})
    endif()
    # The headers too, so that the layer check knows their library also for a folder whose sources are all
    # generated (the script module).
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    target_sources(${_library} PRIVATE ${_sources} ${_headers})
    target_include_directories(${_library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    # The library links none of the names that stand for itself.
    set(_deps)
    foreach(_dep IN LISTS M_DEPS)
      if(TARGET ${_dep})
        get_target_property(_dep_library ${_dep} QEL_MODULE_LIBRARY)
        if(_dep STREQUAL _library OR _dep_library STREQUAL _library)
          continue()
        endif()
      endif()
      list(APPEND _deps ${_dep})
    endforeach()
    target_link_libraries(${_library} PUBLIC ${_deps})
    add_library(${M_NAME} INTERFACE)
    target_link_libraries(${M_NAME} INTERFACE ${_library})
    set_target_properties(${M_NAME} PROPERTIES QEL_MODULE_LIBRARY ${_library})
  elseif(_sources OR M_STATIC)
    add_library(${M_NAME} STATIC ${_sources})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    # A folder that has only headers so far.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
  # The library that holds the folder's sources, for generated sources and their build order.
  set(QEL_MODULE_LIBRARY ${_library} PARENT_SCOPE)
  qel_module_tests(${M_NAME} DEPS ${M_NAME} ${M_TEST_DEPS} LABELS ${M_TEST_LABELS})
  qel_module_fuzz(${M_NAME})
endfunction()

# qel_module_fuzz(<library>): every fuzz/<Name>.cpp of the folder defines LLVMFuzzerTestOneInput and links only
# the library; its seed corpus is fuzz/corpus/<Name>/. In the fuzz build (QEL_FUZZ, clang) it becomes the
# libFuzzer program <library>_fuzz_<Name>, part of the target qel_fuzz and registered as a test (label
# fuzz-run) that fuzzes for QEL_FUZZ_SECONDS from the seeds, with the words of fuzz/<Name>.dict (libFuzzer's
# dictionary form) when the folder has one. In every other build it becomes a replay program that runs the
# target once over each seed, registered as a test (label fuzz), so a crash whose input joined the corpus
# stays fixed.
function(qel_module_fuzz LIBRARY)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(_source IN LISTS _sources)
    get_filename_component(_name ${_source} NAME_WE)
    set(_target ${LIBRARY}_fuzz_${_name})
    set(_seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${_name})
    if(QEL_FUZZ)
      add_executable(${_target} ${_source})
      target_link_options(${_target} PRIVATE -fsanitize=fuzzer)
      if(NOT TARGET qel_fuzz)
        add_custom_target(qel_fuzz)
      endif()
      add_dependencies(qel_fuzz ${_target})
      # What the run finds goes to the build folder; the seeds in the repository change only by hand. Targets
      # bound their inputs, so one allocation of more than 512 MB is a finding, not a large input.
      set(_found ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${_name})
      file(MAKE_DIRECTORY ${_found}/corpus)
      set(_dictionary)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${_name}.dict)
        set(_dictionary -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${_name}.dict)
      endif()
      add_test(NAME ${_target} COMMAND ${_target} -max_total_time=${QEL_FUZZ_SECONDS} -timeout=10
               -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix=${_found}/ ${_dictionary}
               ${_found}/corpus ${_seeds})
      # libFuzzer stops at the time given; the margin covers loading the corpus and a crash report.
      math(EXPR _timeout "${QEL_FUZZ_SECONDS} + 300")
      set_tests_properties(${_target} PROPERTIES LABELS fuzz-run TIMEOUT ${_timeout})
    else()
      add_executable(${_target} ${_source} ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzReplayMain.cpp)
      add_test(NAME ${_target} COMMAND ${_target} ${_seeds})
      set_tests_properties(${_target} PROPERTIES LABELS "fuzz;${LIBRARY}")
    endif()
    target_link_libraries(${_target} PRIVATE ${LIBRARY})
    # The targets' header-only helpers: a quiet engine log, a scratch folder for parsers that read files.
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
  endforeach()
endfunction()

# qel_module_tests(<name> DEPS <libs...> [LABELS <labels...>]): the test executable <name>_tests from test/*.cpp,
# and <name>_jvm_tests from test/jvm/*.cpp: tests that start a Java VM (qel_test_jvm), which run in the normal
# build only (label no-sanitizer).
function(qel_module_tests NAME)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp)
  if(_tests)
    _qel_test_executable(${NAME}_tests "${_tests}" "${T_DEPS}" "${NAME};${T_LABELS}")
  endif()
  file(GLOB _jvm_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/jvm/*.cpp)
  if(_jvm_tests AND QEL_JVM)
    # Not the folder's own labels: a VM never runs under a sanitizer, also not under `make tsan` (label threads).
    _qel_test_executable(${NAME}_jvm_tests "${_jvm_tests}" "${T_DEPS};qel_test_jvm" "${NAME};jvm;no-sanitizer")
  endif()
endfunction()

function(_qel_test_executable TARGET SOURCES DEPS LABELS)
  add_executable(${TARGET} ${SOURCES})
  target_link_libraries(${TARGET} PRIVATE ${DEPS} qel_platform_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(${TARGET} PRIVATE QEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${TARGET} DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests passes a property value on as separate words, so a list of labels is set by a script
  # of our own that runs after the discovered tests are added.
  list(REMOVE_ITEM LABELS "")
  set(_script ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_labels.cmake)
  file(WRITE ${_script} "if(${TARGET}_TESTS)\n  set_tests_properties(\${${TARGET}_TESTS} PROPERTIES LABELS \"${LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
endfunction()
