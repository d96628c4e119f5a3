# The kit as users install it: the ZIP <build>/kit/MerrowZevFT-<version>-win32.zip of the
# Windows build's deliverables side (cmake/MerrowWindowsSides.cmake), written from the install
# component "kit" staged in <build>/kit/stage:
#
#   README.txt            what is in the ZIP and where it goes (packaging/README.txt)
#   MerrowZevFT/          the program, its sample settings, a sample companion file
#                         (Sortie.csv), the Morse sound files and the install guides in
#                         English and German (packaging/)
#   Gauges/               every gauge module merrow_gauge() builds as a DELIVERABLE
#
# The texts are written as Windows-1252 with CR LF line ends. The staged files get fixed
# permissions and one time: SOURCE_DATE_EPOCH when set, else the time of the source's last
# commit (packaging/normalize_kit.cmake). The ZIP is then written in one pass, its entries
# sorted, each name stored in the OEM code page with its UTF-8 form in an extra field, for old
# and new extractors alike (packaging/kit_zip.py). <build>/kit/kit_gauges.txt lists the modules
# with what their checks expect (NAME|FILE|EXPORT_DIRECTORY_NAME|TYPE:ID,...). The setup
# program beside the ZIP installs the same files (packaging/installer/MerrowSetup.cmake).

set(MERROW_KIT_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${PROJECT_SOURCE_DIR}/packaging/installer/MerrowSetup.cmake)

function(_merrow_kit)
  set(kitDir ${CMAKE_BINARY_DIR}/kit)
  set(textDir ${kitDir}/texts)
  set(packagingDir ${PROJECT_SOURCE_DIR}/packaging)
  file(MAKE_DIRECTORY ${textDir})

  get_property(gauges GLOBAL PROPERTY MERROW_KIT_GAUGES)
  get_property(gaugeTargets GLOBAL PROPERTY MERROW_KIT_GAUGE_TARGETS)
  list(SORT gauges)
  list(JOIN gauges "\n" gaugeLines)
  file(CONFIGURE OUTPUT ${kitDir}/kit_gauges.txt CONTENT "${gaugeLines}\n" @ONLY)

  set(gaugeFiles)
  set(gaugeBuilt)
  foreach(record IN LISTS gauges)
    string(REPLACE "|" ";" fields "${record}")
    list(GET fields 1 file)
    list(APPEND gaugeFiles ${file})
  endforeach()
  foreach(target IN LISTS gaugeTargets)
    list(APPEND gaugeBuilt $<TARGET_FILE:${target}>)
  endforeach()

  # The texts: UTF-8 with LF in the source, Windows-1252 with CR LF in the kit.
  set(texts README.txt:README.txt INSTALL-en.txt:MerrowZevFT/INSTALL-en.txt
            INSTALL-de.txt:MerrowZevFT/INSTALL-de.txt Sortie.csv:MerrowZevFT/Sortie.csv)
  set(textFiles)
  foreach(text IN LISTS texts)
    string(REPLACE ":" ";" sourceAndDestination ${text})
    list(GET sourceAndDestination 0 source)
    list(GET sourceAndDestination 1 destination)
    configure_file(${packagingDir}/${source} ${textDir}/${source}.utf8 @ONLY)
    add_custom_command(OUTPUT ${textDir}/${source}
      COMMAND sh -c "iconv -f UTF-8 -t CP1252 \"$1\" | sed 's/$/\\r/' > \"$2\""
              sh ${textDir}/${source}.utf8 ${textDir}/${source}
      DEPENDS ${textDir}/${source}.utf8
      COMMENT "Writing ${source} of the kit"
      VERBATIM)
    list(APPEND textFiles ${textDir}/${source})
    get_filename_component(destinationDir ${destination} DIRECTORY)
    if(NOT destinationDir)
      set(destinationDir .)
    endif()
    install(FILES ${textDir}/${source} DESTINATION ${destinationDir}
            COMPONENT kit EXCLUDE_FROM_ALL)
  endforeach()

  file(GLOB morseSounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/morse/*.wav)
  install(TARGETS MerrowZevFT RUNTIME DESTINATION MerrowZevFT COMPONENT kit EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/companion/MerrowZevFT.ini ${morseSounds}
          DESTINATION MerrowZevFT COMPONENT kit EXCLUDE_FROM_ALL)
  install(FILES ${gaugeFiles} DESTINATION Gauges COMPONENT kit EXCLUDE_FROM_ALL)

  merrow_python(kitZip packaging.kit_zip)
  set(zip ${kitDir}/MerrowZevFT-${PROJECT_VERSION}-win32.zip)
  set(stage ${kitDir}/stage)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component kit --prefix ${stage}
            > ${kitDir}/stage.log
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${packagingDir}/normalize_kit.cmake
    COMMAND ${kitZip} ${stage} ${zip}
    DEPENDS MerrowZevFT $<TARGET_FILE:MerrowZevFT> ${gaugeTargets} ${gaugeBuilt} ${textFiles}
            ${PROJECT_SOURCE_DIR}/companion/MerrowZevFT.ini ${morseSounds}
            ${packagingDir}/normalize_kit.cmake ${packagingDir}/kit_zip.py
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Packing MerrowZevFT-${PROJECT_VERSION}-win32.zip"
    VERBATIM)
  add_custom_target(kit ALL DEPENDS ${zip})
  merrow_setup_exe(setup DEPENDS ${zip})

  merrow_python(checkKit tests.checks.check_kit)
  merrow_python(checkKitTest tests.checks.check_kit_test)
  merrow_python(unpackTest tests.checks.check_kit_unpack_test)
  add_test(NAME kit_zip_check
    COMMAND ${checkKit} ${zip}
            ${kitDir}/kit_gauges.txt ${PROJECT_SOURCE_DIR}/resources/morse)
  # The check itself, on copies of the ZIP with one planted fault each.
  add_test(NAME kit_zip_check_finds_faults
    COMMAND ${checkKitTest} ${zip}
            ${kitDir}/kit_gauges.txt ${PROJECT_SOURCE_DIR}/resources/morse)
  # Unpacked as Windows XP's extractor reads the names and as Info-ZIP's unzip does.
  add_test(NAME kit_zip_unpacks_alike
    COMMAND ${unpackTest} ${zip}
            ${kitDir}/kit_gauges.txt ${PROJECT_SOURCE_DIR}/resources/morse)
  set(MERROW_KIT_ZIP ${zip} PARENT_SCOPE)
endfunction()

if(MERROW_WINDOWS_SIDE STREQUAL "deliverables")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _merrow_kit)
endif()
