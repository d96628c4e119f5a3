# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DOUTPUT=... -DVERSION=... -DPYTHON=...
#       -DMAKENSIS=... -P build_setup.cmake
# Builds the setup program from the kit's install component, staged afresh in WORK_DIR/stage
# the way the ZIP is: the same files, one time and fixed permissions.
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR OUTPUT VERSION PYTHON MAKENSIS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "build_setup: ${variable} is not set")
  endif()
endforeach()
set(stage "${WORK_DIR}/stage")
set(here "${SOURCE_DIR}/packaging/installer")
set(MERROW_PYTHON "${PYTHON}")
include("${SOURCE_DIR}/cmake/MerrowPython.cmake")
merrow_python(kitSetupFiles packaging.installer.kit_setup_files)
# makensis runs the header's marking through the shell: the command with each word quoted.
merrow_python(stubHeader packaging.installer.stub_header)
list(TRANSFORM stubHeader REPLACE "^(.+)$" "\"\\1\"")
list(JOIN stubHeader " " stubHeader)

file(REMOVE_RECURSE "${stage}")
file(REMOVE "${OUTPUT}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component kit --prefix "${stage}"
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DSTAGE=${stage}" "-DSOURCE_DIR=${SOURCE_DIR}"
          -P "${SOURCE_DIR}/packaging/normalize_kit.cmake"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${kitSetupFiles} "${stage}" "${WORK_DIR}/setup_files.nsh"
  COMMAND_ERROR_IS_FATAL ANY)
# makensis names the staged files through the locale: UTF-8, as CMake wrote them.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 TZ=UTC
          "${MAKENSIS}" -NOCD -V2 -INPUTCHARSET UTF8 "-DMERROW_VERSION=${VERSION}"
          "-DMERROW_OUTFILE=${OUTPUT}" "-DMERROW_KIT=${WORK_DIR}/setup_files.nsh"
          "-DMERROW_STUB_HEADER=${stubHeader}" "-DMERROW_WORK=${WORK_DIR}"
          "${here}/MerrowZevFT.nsi"
  OUTPUT_FILE "${WORK_DIR}/makensis.log"
  ERROR_FILE "${WORK_DIR}/makensis.log"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(READ "${WORK_DIR}/makensis.log" log)
  message(FATAL_ERROR "build_setup: makensis failed:\n${log}")
endif()
