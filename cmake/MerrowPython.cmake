# The tree's Python runs as packages from the source root: every module is imported by its full
# name (tools.pylib.fsim_driver) and every program is started as a module with the root as the
# one folder on its path (scripts/python does the same for the commands of scripts/).
#
# merrow_python(VARIABLE MODULE [DEBIAN_PACKAGES]) sets VARIABLE to the command that runs MODULE
# (such as tools.demo.demo_check) as a program; its arguments follow it. The interpreter is
# MERROW_PYTHON (python3 on the PATH), or with DEBIAN_PACKAGES Debian's own /usr/bin/python3,
# which sees the python3-* packages (python3-selenium). Usable from a cmake -P script too, with
# MERROW_PYTHON set.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH MERROW_PYTHON_ROOT)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_program(MERROW_PYTHON NAMES python3 REQUIRED)
endif()

function(merrow_python variable module)
  cmake_parse_arguments(ARG "DEBIAN_PACKAGES" "" "" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "merrow_python: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(interpreter ${MERROW_PYTHON})
  if(ARG_DEBIAN_PACKAGES)
    set(interpreter /usr/bin/python3)
  endif()
  if(NOT interpreter)
    message(FATAL_ERROR "merrow_python: no interpreter (MERROW_PYTHON is not set)")
  endif()
  set(${variable} ${CMAKE_COMMAND} -E env PYTHONPATH=${MERROW_PYTHON_ROOT} PYTHONSAFEPATH=1
      ${interpreter} -m ${module} PARENT_SCOPE)
endfunction()
