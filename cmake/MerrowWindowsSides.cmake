# The two sides of the Windows build, one per threading flavour of the cross compiler
# (cmake/mingw-i686.cmake).
#
# The deliverables side (win32 flavour, the windows preset) builds the program, the gauge
# modules and the small tools, all of which must run on Windows XP SP3. Its libraries are built
# only as far as a program or module needs them. It registers the portable unit tests, whose
# programs the tools side builds into its bin/: with MERROW_WINDOWS_TOOLS (on by default) it
# configures and builds the tools side as a nested build in <build>/posix-flavour.
#
# The tools side (posix flavour, MERROW_WINDOWS_TOOLS_OUTPUT set) builds only what needs
# std::thread and std::mutex, fsim and the unit tests, into that folder. Without
# MERROW_WINDOWS_TOOLS_OUTPUT a posix-flavour build builds everything, as a native one does.
#
# Both sides write no time stamps into what they link and mark their programs for Windows XP
# (5.01); the deliverables also carry no build paths (SOURCE_DATE_EPOCH dates the kit's ZIP,
# cmake/MerrowKit.cmake).

set(MERROW_WINDOWS_SIDE "")
if(MERROW_WINDOWS)
  if(MERROW_MINGW_THREADS STREQUAL "win32")
    set(MERROW_WINDOWS_SIDE deliverables)
  elseif(MERROW_WINDOWS_TOOLS_OUTPUT)
    set(MERROW_WINDOWS_SIDE tools)
  endif()
endif()

# The programs whose code runs threads: the tools side builds them.
set(MERROW_THREADED_PROGRAMS fsim hostile_server)

# The deliverables name no folder of the machine that built them; the tools side keeps the
# real paths for the messages of its tests.
if(MERROW_WINDOWS_SIDE STREQUAL "deliverables")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/merrow
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=/merrow-build)
endif()
if(MERROW_WINDOWS)
  add_link_options(-Wl,--no-insert-timestamp
                   -Wl,--major-os-version,5 -Wl,--minor-os-version,1
                   -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1)
endif()

if(MERROW_WINDOWS_SIDE STREQUAL "deliverables")
  option(MERROW_WINDOWS_TOOLS "Build fsim and the unit tests with the posix-flavour compiler" ON)
  if(MERROW_WINDOWS_TOOLS)
    include(ExternalProject)
    ExternalProject_Add(merrow_windows_tools
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/posix-flavour
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DMERROW_MINGW_THREADS=posix
        -DMERROW_WINDOWS_TOOLS_OUTPUT=${CMAKE_BINARY_DIR}/bin
        -DMERROW_WINE_HOME=${MERROW_WINE_HOME}
        -DMERROW_GTEST_SOURCE_DIR=${MERROW_GTEST_SOURCE_DIR}
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      USES_TERMINAL_CONFIGURE ON
      USES_TERMINAL_BUILD ON)
  endif()
endif()

# _merrow_side_target(TARGET KIND): places a target of the Windows build on its side. KIND is
# library, program or test.
function(_merrow_side_target target kind)
  if(MERROW_WINDOWS_SIDE STREQUAL "deliverables")
    if(kind STREQUAL "library" OR target IN_LIST MERROW_THREADED_PROGRAMS)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  elseif(MERROW_WINDOWS_SIDE STREQUAL "tools")
    if(kind STREQUAL "test" OR target IN_LIST MERROW_THREADED_PROGRAMS)
      set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${MERROW_WINDOWS_TOOLS_OUTPUT})
    else()
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endfunction()
