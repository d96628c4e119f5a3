# Targets of our own code. Each helper takes the keywords it names and fails on any other word.
#
# Include folders follow the layers of the tree: a target's sources are in one layer, the first
# folder of their path (platform, link, companion, gauges, sim, tools, tests, bench). A target
# sees its own layer and the layers of the libraries it links, each as
# <build>/layers/<layer>/, a folder holding one link <layer> to the source folder, so that
# includes are written from the source root ("platform/files.h"). A library publishes its layer;
# a program or a test keeps its own to itself. Tests also see tests/support/.

include(${CMAKE_CURRENT_LIST_DIR}/MerrowWindowsSides.cmake)

# _merrow_check_arguments(HELPER TARGET): fails on the words cmake_parse_arguments did not take,
# and on upper-case words among sources and dependencies, which are misspelt keywords.
macro(_merrow_check_arguments helper target)
  set(_merrow_unknown ${ARG_UNPARSED_ARGUMENTS})
  foreach(_merrow_word IN LISTS ARG_SOURCES ARG_DEPS)
    if(_merrow_word MATCHES "^[A-Z][A-Z0-9_]*$")
      list(APPEND _merrow_unknown ${_merrow_word})
    endif()
  endforeach()
  if(_merrow_unknown)
    list(JOIN _merrow_unknown " " _merrow_unknown)
    message(FATAL_ERROR "${helper}(${target}): unknown words: ${_merrow_unknown}")
  endif()
endmacro()

# merrow_layer_folder(OUT LAYER): the include folder of a layer, made on first use.
function(merrow_layer_folder out layer)
  set(folder ${CMAKE_BINARY_DIR}/layers/${layer})
  _merrow_source_link(${PROJECT_SOURCE_DIR}/${layer} ${folder}/${layer})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# _merrow_source_link(SOURCE LINK): LINK points to SOURCE, also when the build folder was made
# for a source tree elsewhere.
function(_merrow_source_link source link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target)
    if(target STREQUAL source)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()

# merrow_current_layer(OUT): the include folder of the layer the calling CMakeLists.txt is in.
function(merrow_current_layer out)
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
             OUTPUT_VARIABLE relative)
  string(REGEX MATCH "^[^/]+" layer "${relative}")
  if(NOT layer OR layer STREQUAL "." OR layer STREQUAL "..")
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is in no layer of the source tree")
  endif()
  merrow_layer_folder(folder ${layer})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The test helpers under tests/support/, for every test of every layer.
function(_merrow_test_support_folder out)
  set(folder ${CMAKE_BINARY_DIR}/layers/test_support)
  _merrow_source_link(${PROJECT_SOURCE_DIR}/tests/support ${folder}/tests/support)
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# _merrow_reuse_test_headers(TARGET): TARGET's sources see GoogleTest and GoogleMock through
# one header precompiled once per build folder. ccache caches a compile that uses a
# precompiled header only when told that the header's macros and time macros may be sloppy.
function(_merrow_reuse_test_headers target)
  if(NOT TARGET merrow_test_headers)
    set(source ${CMAKE_BINARY_DIR}/test_headers/test_headers.cpp)
    file(CONFIGURE OUTPUT ${source}
         CONTENT "// Compiles GoogleTest's and GoogleMock's headers once for the tests.\n")
    add_executable(merrow_test_headers EXCLUDE_FROM_ALL ${source})
    target_link_libraries(merrow_test_headers PRIVATE GTest::gtest GTest::gtest_main GTest::gmock
                          merrow_warnings)
    target_precompile_headers(merrow_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    _merrow_sloppy_ccache(merrow_test_headers)
  endif()
  target_precompile_headers(${target} REUSE_FROM merrow_test_headers)
  # GCC 12 over a precompiled header no longer hides its false bounds warnings on the standard
  # library's inlined string copies, as it does without one; the sanitizer build checks bounds
  # as the tests run.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread)
  endif()
  _merrow_sloppy_ccache(${target})
endfunction()

function(_merrow_sloppy_ccache target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# merrow_library(NAME SOURCES... [DEPS targets...]): a static library of our own code.
function(merrow_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _merrow_check_arguments(merrow_library ${name})
  merrow_current_layer(layer)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${layer})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE merrow_warnings)
  _merrow_side_target(${name} library)
endfunction()

# merrow_interface_library(NAME [DEPS targets...]): headers of our own code, without sources.
function(merrow_interface_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _merrow_check_arguments(merrow_interface_library ${name})
  merrow_current_layer(layer)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${layer})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()

# merrow_program(NAME SOURCES... [DEPS targets...]): a program in <build>/bin.
function(merrow_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _merrow_check_arguments(merrow_program ${name})
  merrow_current_layer(layer)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${layer})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} merrow_warnings)
  _merrow_side_target(${name} program)
endfunction()

# merrow_test(NAME [WINDOWS] SOURCES... [DEPS targets...]): a GoogleTest program run by ctest.
# WINDOWS marks a test that is portable: the Windows build runs it too, as one test under Wine.
# The deliverables side of the Windows build registers it; the tools side builds its program.
function(merrow_test name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  _merrow_check_arguments(merrow_test ${name})
  if(MERROW_WINDOWS AND NOT (ARG_WINDOWS AND MERROW_WINDOWS_TESTS))
    return()
  endif()
  if(MERROW_WINDOWS_SIDE STREQUAL "deliverables")
    if(MERROW_WINDOWS_TOOLS)
      _merrow_wine_test(${name} ${CMAKE_BINARY_DIR}/bin/${name}.exe)
    endif()
    return()
  endif()
  merrow_current_layer(layer)
  _merrow_test_support_folder(support)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${layer} ${support})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock merrow_warnings)
  _merrow_reuse_test_headers(${name})
  _merrow_side_target(${name} test)
  if(MERROW_WINDOWS)
    _merrow_wine_test(${name} $<TARGET_FILE:${name}>)
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The portable tests whose programs serve the simulator's window classes (fsim's panel over its
# own server) or look for them (the fuel computer's link probe). Wine's server holds window
# classes for every process of the prefix, so these must not run at the same time.
set(MERROW_WINE_WINDOW_CLASS_TESTS sim_test tankwise_test)

# _merrow_wine_test(NAME PROGRAM): a test running a Windows program under Wine.
function(_merrow_wine_test name program)
  add_test(NAME ${name} COMMAND wine ${program})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "HOME=${MERROW_WINE_HOME};WINEPREFIX=${MERROW_WINE_HOME}/prefix;WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
    TIMEOUT 600)
  if(name IN_LIST MERROW_WINE_WINDOW_CLASS_TESTS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_window_classes)
  endif()
endfunction()

# merrow_e2e_test(NAME SOURCES... [DEPS targets...]): a process test run twice, against the
# native build and, with the label "wine", against the Windows build under Wine
# (ctest --preset windows). The one variable MERROW_E2E_TARGET tells the harness which (a list
# would not survive the discovery). The test links merrow_e2e_harness. WINE_ONLY: a test that
# runs both builds itself, registered once, with the label "wine". OWN_WINE_PREFIX: a test that
# makes a Wine prefix of its own, so it need not wait for the shared prefix's other tests.
# Without MERROW_WINE_TESTS only the native runs are registered, and a WINE_ONLY test is not
# built unless asked for.
function(merrow_e2e_test name)
  cmake_parse_arguments(ARG "WINE_ONLY;OWN_WINE_PREFIX" "" "SOURCES;DEPS" ${ARGN})
  _merrow_check_arguments(merrow_e2e_test ${name})
  merrow_current_layer(layer)
  _merrow_test_support_folder(support)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${layer} ${support})
  target_link_libraries(${name} PRIVATE merrow_e2e_harness ${ARG_DEPS} GTest::gtest
                        GTest::gtest_main GTest::gmock merrow_warnings)
  _merrow_reuse_test_headers(${name})
  if(NOT ARG_WINE_ONLY)
    gtest_discover_tests(${name} TEST_PREFIX "${name}.native." DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT MERROW_E2E_TARGET=native TIMEOUT 300)
  endif()
  if(NOT MERROW_WINE_TESTS)
    if(ARG_WINE_ONLY)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    return()
  endif()
  if(ARG_OWN_WINE_PREFIX)
    set(lock "")
  else()
    set(lock RESOURCE_LOCK wine)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}.wine." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT MERROW_E2E_TARGET=windows LABELS wine ${lock} TIMEOUT 600)
endfunction()
