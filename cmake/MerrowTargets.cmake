# merrow_library(NAME SOURCES... [DEPS targets...]): a static library of our own code.
function(merrow_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE merrow_warnings)
endfunction()

# merrow_program(NAME SOURCES... [DEPS targets...]): a program in <build>/bin.
function(merrow_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} merrow_warnings)
endfunction()

# merrow_test(NAME [WINDOWS] SOURCES... [DEPS targets...]): a GoogleTest program run by ctest.
# WINDOWS marks a test that is portable: the Windows build runs it too, as one test under Wine.
function(merrow_test name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  if(MERROW_WINDOWS AND NOT (ARG_WINDOWS AND MERROW_WINDOWS_TESTS))
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock merrow_warnings)
  if(MERROW_WINDOWS)
    add_test(NAME ${name} COMMAND wine $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "HOME=${MERROW_WINE_HOME};WINEPREFIX=${MERROW_WINE_HOME}/prefix;WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
      TIMEOUT 600)
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
