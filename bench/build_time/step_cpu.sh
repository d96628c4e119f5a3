#!/usr/bin/env bash
# A compiler and linker launcher: runs one build step and appends the processor seconds it and
# what it started used to $MERROW_STEP_CPU_LOG, one line "<folder>\t<user> <system>\t<output>".
# Without $MERROW_STEP_CPU_LOG it only runs the step.
if [[ -z ${MERROW_STEP_CPU_LOG:-} ]]; then
  exec "$@"
fi
output="" previous=""
for word in "$@"; do
  [[ $previous == -o ]] && output=$word
  previous=$word
done
# The time keyword's report is one short write with O_APPEND, so the lines of parallel steps do
# not interleave; the step's own error output goes to the launcher's.
TIMEFORMAT="${PWD//%/%%}	%3U %3S	${output//%/%%}"
{ time "$@" 2>&3 3>&-; } 3>&2 2>> "$MERROW_STEP_CPU_LOG"
