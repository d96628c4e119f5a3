# The 32-bit Windows cross compiler. MERROW_MINGW_THREADS picks its threading flavour:
# win32 (the default) for the deliverables, whose C++ runtime then calls only what Windows XP
# has; posix for the programs and tests that need std::thread and std::mutex (fsim and the
# portable unit tests), whose runtime pulls in winpthreads and newer Windows functions.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MERROW_MINGW_THREADS win32 CACHE STRING "Threading flavour of the cross compiler: win32 or posix")
set_property(CACHE MERROW_MINGW_THREADS PROPERTY STRINGS win32 posix)
if(NOT MERROW_MINGW_THREADS MATCHES "^(win32|posix)$")
  message(FATAL_ERROR "MERROW_MINGW_THREADS is '${MERROW_MINGW_THREADS}', not win32 or posix")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MERROW_MINGW_THREADS)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${MERROW_MINGW_THREADS})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${MERROW_MINGW_THREADS})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# A folder configured with the other flavour keeps its compiler: it has to be made anew.
if(DEFINED CACHE{CMAKE_CXX_COMPILER_AR}
   AND NOT "$CACHE{CMAKE_CXX_COMPILER_AR}" MATCHES "-${MERROW_MINGW_THREADS}$")
  message(FATAL_ERROR "This build folder was made with the other threading flavour of the "
                      "cross compiler ($CACHE{CMAKE_CXX_COMPILER_AR}): make it anew")
endif()
