# qel_module: a folder's static library from its *.cpp files, and its test executable from test/*.cpp.
#
#   qel_module(NAME qel_engine DEPS <libs...> [TEST_DEPS <libs...>] [TEST_LABELS <labels...>] [STATIC])
#
# STATIC makes a static library even while the folder has no sources of its own (generated sources
# are added to it afterwards).
#
# Every test case runs in its own process (gtest_discover_tests), so singletons start fresh.
function(qel_module)
  cmake_parse_arguments(M "STATIC" "NAME" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(_sources OR M_STATIC)
    add_library(${M_NAME} STATIC ${_sources})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    # A folder that has only headers so far.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
  qel_module_tests(${M_NAME} DEPS ${M_NAME} ${M_TEST_DEPS} LABELS ${M_TEST_LABELS})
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
