# merrow_gauge(NAME <name> DELIVERABLE|TEST_ONLY <folder> SOURCES ...
#              RESOURCES [TYPE ID FILE]... [MODULE_NAME <name>] [DEPS targets...])
#
# Builds the gauge module <name>.gau from the sources and the framework. A DELIVERABLE goes
# into the build's gauges folder (MERROW_GAUGE_DIR) and into the kit; a TEST_ONLY module goes
# into the folder given and into no kit. RESOURCES lists the module's resources as triples: a
# type (BITMAP, or a custom type such as WAVE), a numeric id and a file (relative paths are
# taken from resources/).
#
# Windows: a DLL whose resources are compiled by windres from a script made of the list;
# it exports Linkage and ImportTable undecorated (a .def file). With MODULE_NAME the export
# table is made by dlltool so that the export directory names exactly that module.
# MODULE_NAME matters to the Windows build only.
# Native: a shared object whose resources are an embedded table (tools/embedres) exported
# as merrow_embedded_resources, beside Linkage and ImportTable; nothing else is exported.
#
# The deliverable name may hold non-ASCII letters (UTF-8 in CMake). Both builds write the
# file under its UTF-8 name: Windows names files in Unicode, so a program asking for the
# Windows-1252 name finds that file (under Wine too); raw Windows-1252 bytes would not be.
#
# Also defines, for the module's tests, <target>_code, an object library of the sources, and
# <target>_resources, the module's resources: natively an object library of the embedded
# table, on Windows the compiled resource object. The target is the deliverable name when that
# is a valid target name, else a C identifier. The test <target>_exports checks what the built
# module exports and carries (tests/check_gau_exports.sh).
#
# A deliverable is listed in the global property MERROW_KIT_GAUGES as
# NAME|FILE|EXPORT_DIRECTORY_NAME|TYPE:ID,... records, which the kit's ZIP and its checks take
# (cmake/MerrowKit.cmake). On the tools side of the Windows build
# (cmake/MerrowWindowsSides.cmake) only the module's code is built, for its tests.

set(MERROW_GAUGE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(merrow_gauge)
  cmake_parse_arguments(ARG "DELIVERABLE" "NAME;MODULE_NAME;TEST_ONLY" "SOURCES;RESOURCES;DEPS"
                        ${ARGN})
  _merrow_check_arguments(merrow_gauge "${ARG_NAME}")
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "merrow_gauge: NAME and SOURCES are required")
  endif()
  if(ARG_DELIVERABLE AND ARG_TEST_ONLY)
    message(FATAL_ERROR "merrow_gauge(${ARG_NAME}): DELIVERABLE or TEST_ONLY, not both")
  elseif(ARG_DELIVERABLE)
    set(gaugeDir ${MERROW_GAUGE_DIR})
  elseif(ARG_TEST_ONLY)
    set(gaugeDir ${ARG_TEST_ONLY})
  else()
    message(FATAL_ERROR
      "merrow_gauge(${ARG_NAME}): DELIVERABLE or TEST_ONLY <folder> says where the module goes")
  endif()
  list(LENGTH ARG_RESOURCES resourceWords)
  math(EXPR resourceRest "${resourceWords} % 3")
  if(NOT resourceRest EQUAL 0)
    message(FATAL_ERROR "merrow_gauge(${ARG_NAME}): RESOURCES takes TYPE ID FILE triples")
  endif()

  if(ARG_NAME MATCHES "^[A-Za-z0-9_.+-]+$")
    set(target ${ARG_NAME})
    set(asciiName ON)
  else()
    string(MAKE_C_IDENTIFIER "${ARG_NAME}" target)
    set(asciiName OFF)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.gauge)
  file(MAKE_DIRECTORY ${work} ${gaugeDir})

  merrow_current_layer(layer)
  add_library(${target}_code OBJECT ${ARG_SOURCES})
  target_include_directories(${target}_code PUBLIC ${layer})
  target_link_libraries(${target}_code PUBLIC merrow_gauge_framework ${ARG_DEPS}
                        PRIVATE merrow_warnings)

  # The resource list as (type, id, absolute file) triples, and as the kit lists it.
  set(resourceFiles)
  set(resourceTriples)
  set(rcLines)
  set(bitmapIds)
  set(kitResources)
  if(resourceWords GREATER 0)
    math(EXPR lastTriple "${resourceWords} / 3 - 1")
    foreach(i RANGE 0 ${lastTriple})
      math(EXPR typeAt "${i} * 3")
      math(EXPR idAt "${i} * 3 + 1")
      math(EXPR fileAt "${i} * 3 + 2")
      list(GET ARG_RESOURCES ${typeAt} type)
      list(GET ARG_RESOURCES ${idAt} id)
      list(GET ARG_RESOURCES ${fileAt} file)
      if(NOT IS_ABSOLUTE "${file}")
        set(file ${PROJECT_SOURCE_DIR}/resources/${file})
      endif()
      if(NOT id MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "merrow_gauge(${ARG_NAME}): resource id ${id} is not a number")
      endif()
      if(type STREQUAL "BITMAP")
        list(APPEND bitmapIds ${id})
      endif()
      list(APPEND resourceFiles ${file})
      list(APPEND resourceTriples ${type} ${id} ${file})
      string(APPEND rcLines "${id} ${type} \"${file}\"\n")
      list(APPEND kitResources "${type}:${id}")
    endforeach()
  endif()
  list(JOIN kitResources "," kitResources)

  add_library(${target} MODULE)
  target_link_libraries(${target} PRIVATE ${target}_code ${target}_resources merrow_warnings)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".gau")
  if(asciiName)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME ${ARG_NAME}
      LIBRARY_OUTPUT_DIRECTORY ${gaugeDir}
      RUNTIME_OUTPUT_DIRECTORY ${gaugeDir})
  else()
    # Built under the target's name, then copied to the deliverable's name.
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${work}
      RUNTIME_OUTPUT_DIRECTORY ${work})
  endif()

  if(MERROW_WINDOWS)
    set(rcFile ${work}/${target}.rc)
    set(resObject ${work}/${target}_resources.o)
    file(CONFIGURE OUTPUT ${rcFile} CONTENT "${rcLines}" @ONLY)
    add_custom_command(OUTPUT ${resObject}
      COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rcFile} -o ${resObject}
      DEPENDS ${rcFile} ${resourceFiles}
      COMMENT "Compiling the resources of ${target}"
      VERBATIM)
    # An object library may not hold an object made outside the compiler: the resource object
    # reaches the module as an interface source.
    add_library(${target}_resources INTERFACE)
    target_sources(${target}_resources INTERFACE ${resObject})

    set(defFile ${work}/${target}.def)
    file(CONFIGURE OUTPUT ${defFile}
      CONTENT "EXPORTS\n    Linkage DATA\n    ImportTable DATA\n" @ONLY)
    # The export directory names the module as ld names it (the file name), unless
    # MODULE_NAME says otherwise or the name is not ASCII: then dlltool writes the export
    # table with the Windows-1252 form of the name.
    set(dllName ${ARG_MODULE_NAME})
    if(NOT dllName AND NOT asciiName)
      set(dllName "${ARG_NAME}.gau")
    endif()
    if(dllName)
      find_program(MERROW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
      find_program(MERROW_ICONV NAMES iconv REQUIRED)
      find_program(MERROW_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)
      set(expObject ${work}/${target}_exports.o)
      add_custom_command(OUTPUT ${expObject}
        COMMAND ${CMAKE_COMMAND} -DDLLTOOL=${MERROW_DLLTOOL} -DICONV=${MERROW_ICONV}
                -DOBJDUMP=${MERROW_OBJDUMP} -DMODULE_NAME=${dllName} -DDEF_FILE=${defFile}
                -DOUTPUT=${expObject} -P ${MERROW_GAUGE_CMAKE_DIR}/export_table.cmake
        DEPENDS ${defFile} ${MERROW_GAUGE_CMAKE_DIR}/export_table.cmake
        COMMENT "Making the export table of ${target} for module ${dllName}"
        VERBATIM)
      target_sources(${target} PRIVATE ${expObject})
      # ld would otherwise add a second table exporting every symbol.
      target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
    else()
      target_sources(${target} PRIVATE ${defFile})
    endif()
  else()
    set(tableSource ${work}/${target}_resources.cpp)
    add_custom_command(OUTPUT ${tableSource}
      COMMAND merrow_embedres ${tableSource} ${resourceTriples}
      DEPENDS merrow_embedres ${resourceFiles}
      COMMENT "Embedding the resources of ${target}"
      VERBATIM)
    add_library(${target}_resources OBJECT ${tableSource})
    merrow_layer_folder(platformLayer platform)  # the table's record type
    target_include_directories(${target}_resources PRIVATE ${platformLayer})
    target_link_libraries(${target}_resources PRIVATE merrow_warnings)
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${MERROW_GAUGE_CMAKE_DIR}/gauge_exports.map
      -Wl,-Bsymbolic -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
      ${MERROW_GAUGE_CMAKE_DIR}/gauge_exports.map)
  endif()

  # The export directory's name is checked on Windows only; a native module has none.
  set(checkedDirectoryName -)
  if(MERROW_WINDOWS)
    set(checkedDirectoryName ${ARG_MODULE_NAME})
    if(NOT checkedDirectoryName)
      set(checkedDirectoryName "${ARG_NAME}.gau")
    endif()
  endif()
  if(MERROW_WINDOWS_SIDE STREQUAL "tools")
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  add_test(NAME ${target}_exports
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/check_gau_exports.sh
            "${gaugeDir}/${ARG_NAME}.gau" "${checkedDirectoryName}" ${bitmapIds})
  if(ARG_DELIVERABLE)
    set_property(GLOBAL APPEND PROPERTY MERROW_KIT_GAUGES
      "${ARG_NAME}|${gaugeDir}/${ARG_NAME}.gau|${checkedDirectoryName}|${kitResources}")
    set_property(GLOBAL APPEND PROPERTY MERROW_KIT_GAUGE_TARGETS ${target})
  endif()

  if(NOT asciiName)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${gaugeDir}/${ARG_NAME}.gau
      COMMENT "Copying ${target} to its deliverable name"
      VERBATIM)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/MerrowKit.cmake)
