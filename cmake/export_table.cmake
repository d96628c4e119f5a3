# cmake -DDLLTOOL=... -DICONV=... -DOBJDUMP=... -DMODULE_NAME=<UTF-8 name> -DDEF_FILE=...
#       -DOUTPUT=<object> -P export_table.cmake
#
# Writes a gauge module's export table with dlltool, its export directory naming MODULE_NAME in
# Windows-1252. dlltool stamps the directory with the time of the build: the stamp (the
# directory's second word) is zeroed so that the module is the same from build to build.
foreach(input DLLTOOL ICONV OBJDUMP MODULE_NAME DEF_FILE OUTPUT)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "export_table: ${input} is not given")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E echo_append "${MODULE_NAME}"
  COMMAND ${ICONV} -f UTF-8 -t CP1252
  OUTPUT_VARIABLE windowsName
  COMMAND_ERROR_IS_FATAL ANY)

execute_process(
  COMMAND ${DLLTOOL} --dllname "${windowsName}" -d ${DEF_FILE} -e ${OUTPUT}
  COMMAND_ERROR_IS_FATAL ANY)

execute_process(
  COMMAND ${OBJDUMP} -h ${OUTPUT}
  OUTPUT_VARIABLE sections
  COMMAND_ERROR_IS_FATAL ANY)
# A section line: index, name, size, VMA, LMA, file offset, alignment.
set(hex "[0-9a-fA-F]+")
if(NOT sections MATCHES "\\.edata[ \t]+${hex}[ \t]+${hex}[ \t]+${hex}[ \t]+(${hex})")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "export_table: ${OUTPUT} has no .edata section")
endif()
math(EXPR stampAt "0x${CMAKE_MATCH_1} + 4")

execute_process(
  COMMAND dd if=/dev/zero of=${OUTPUT} bs=1 count=4 seek=${stampAt} conv=notrunc status=none
  COMMAND_ERROR_IS_FATAL ANY)
