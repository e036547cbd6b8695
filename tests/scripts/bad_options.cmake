# A malformed command line ends TRAQ with exit code 2 and a message on
# standard error; a station directory that cannot be made, or a script that
# cannot be read, ends it with 1. None of them leaves a station directory.
# Run with -DTRAQ=path -DWORK=dir.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/not-a-dir "")
set(home --home ${WORK}/station)
# Each case: expected code, then the arguments separated by "|".
set(cases
  "2|--bogus"
  "2|--headless|--home"
  "2|--headless|--start|2026-13-01T00:00:00"
  "2|--headless|--start|2026-02-29T00:00:00"
  "2|--headless|--start|tomorrow"
  "2|--display|XGA"
  "2|--com5|/dev/ttyS4"
  "2|--headless|stray"
  "2|--headless|/B|/GPS"
  "2|--script|x.script"
  "2|--headless=yes"
  "2|--demo|--home|${WORK}/station"
  "1|--headless|--home|${WORK}/not-a-dir/station"
  "1|--headless|--home|${WORK}/not-a-dir"
  "1|--headless|--home|${WORK}/station|--script|${WORK}/missing.script"
)
foreach(case ${cases})
  string(REPLACE "|" ";" args "${case}")
  list(POP_FRONT args want)
  execute_process(COMMAND ${TRAQ} ${args}
    WORKING_DIRECTORY ${WORK}
    INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc TIMEOUT 30)
  if(NOT "${rc}" STREQUAL "${want}")
    message(FATAL_ERROR "traq ${args}: exit code ${rc}, expected ${want}\n${out}${err}")
  endif()
  if(NOT err MATCHES "^traq: ")
    message(FATAL_ERROR "traq ${args}: no message on standard error\n${err}")
  endif()
endforeach()
if(EXISTS ${WORK}/not-a-dir/station OR EXISTS ${WORK}/station)
  message(FATAL_ERROR "a refused command line left a station directory behind")
endif()
