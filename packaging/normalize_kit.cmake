# cmake -DSTAGE=... -DSOURCE_DIR=... -P normalize_kit.cmake
# Run between staging the kit and packing it: every staged file and folder gets one time and
# fixed permissions, so that the same source gives the same ZIP and setup program. The time is
# SOURCE_DATE_EPOCH when set, else that of the source's last commit, else 1980-01-01 (the
# earliest a ZIP entry holds).
set(stage "${STAGE}")
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "normalize_kit: no staging folder '${stage}'")
endif()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE gitResult ERROR_QUIET)
  if(NOT gitResult EQUAL 0)
    set(epoch "")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
  set(epoch 315532800)
endif()

execute_process(
  COMMAND find "${stage}" -type d -exec chmod 0755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -type f -exec chmod 0644 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find "${stage}" -exec touch -h -d "@${epoch}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
