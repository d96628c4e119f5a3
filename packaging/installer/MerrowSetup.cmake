# merrow_setup_exe(OUTPUT_VARIABLE DEPENDS ...): the setup program
# <build>/kit/MerrowZevFT-<version>-setup.exe, built with makensis from the kit's install
# component "kit", the same files as the ZIP (packaging/installer/build_setup.cmake). DEPENDS
# are what the ZIP is made of. Sets OUTPUT_VARIABLE to the setup program's path.
function(merrow_setup_exe outputVariable)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  find_program(MERROW_MAKENSIS NAMES makensis REQUIRED)
  set(here ${PROJECT_SOURCE_DIR}/packaging/installer)
  set(workDir ${CMAKE_BINARY_DIR}/kit/setup)
  set(setup ${CMAKE_BINARY_DIR}/kit/MerrowZevFT-${PROJECT_VERSION}-setup.exe)
  add_custom_command(OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DWORK_DIR=${workDir} -DOUTPUT=${setup} -DVERSION=${PROJECT_VERSION}
            -DPYTHON=${MERROW_PYTHON} -DMAKENSIS=${MERROW_MAKENSIS} -P ${here}/build_setup.cmake
    DEPENDS ${ARG_DEPENDS} ${here}/build_setup.cmake ${here}/kit_setup_files.py
            ${here}/MerrowZevFT.nsi ${here}/texts-en.nsh ${here}/texts-de.nsh
            ${here}/stub_header.py ${here}/install_record.nsh ${here}/find_simulator.nsh
            ${PROJECT_SOURCE_DIR}/cmake/MerrowPython.cmake
            ${PROJECT_SOURCE_DIR}/tools/pylib/pe_file.py
            ${PROJECT_SOURCE_DIR}/tools/pylib/gauge_names.py
            ${PROJECT_SOURCE_DIR}/tools/pylib/panel_lines.py
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Building MerrowZevFT-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(kit_setup ALL DEPENDS ${setup})

  merrow_python(checkKit tests.checks.check_kit)
  merrow_python(checkKitTest tests.checks.check_kit_test)
  add_test(NAME kit_setup_check COMMAND ${checkKit} --setup ${setup})
  add_test(NAME kit_setup_check_finds_faults COMMAND ${checkKitTest} --setup ${setup})
  set(${outputVariable} ${setup} PARENT_SCOPE)
endfunction()
