# Runs one headless script in a fresh station directory and compares its
# output with NAME.expected (when present) line by line.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# NAME.home: the station's starting files, copied in before TRAQ fills in
# the rest from the template. Either a directory, or a file naming one
# relative to this directory (so scripts can share a fixture station).
set(home ${dir}/${name}.home)
if(EXISTS ${home} AND NOT IS_DIRECTORY ${home})
  file(READ ${home} home_name)
  string(STRIP "${home_name}" home_name)
  set(home ${dir}/${home_name})
  if(NOT IS_DIRECTORY ${home})
    message(FATAL_ERROR "${name}.home names ${home}, which is no directory")
  endif()
endif()
if(IS_DIRECTORY ${home})
  file(COPY ${home}/ DESTINATION ${WORK}/station)
endif()
# A fixed virtual clock, so that screens and stamps are the same every run;
# a --start in NAME.args comes later and wins.
set(args --headless --home ${WORK}/station --start 2026-03-10T12:00:00 --script ${SCRIPT})
if(EXISTS ${dir}/${name}.args)
  file(READ ${dir}/${name}.args extra)
  string(STRIP "${extra}" extra)
  separate_arguments(extra UNIX_COMMAND "${extra}")
  list(APPEND args ${extra})
endif()
execute_process(COMMAND ${TRAQ} ${args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/output.txt ERROR_FILE ${WORK}/stderr.txt
  RESULT_VARIABLE rc TIMEOUT 120)
set(want_rc 0)
if(EXISTS ${dir}/${name}.rc)
  file(READ ${dir}/${name}.rc want_rc)
  string(STRIP "${want_rc}" want_rc)
endif()
if(NOT "${rc}" STREQUAL "${want_rc}")
  file(READ ${WORK}/stderr.txt err)
  message(FATAL_ERROR "exit code ${rc}, expected ${want_rc}\n${err}")
endif()
if(EXISTS ${dir}/${name}.expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol
    ${dir}/${name}.expected ${WORK}/output.txt RESULT_VARIABLE diff)
  if(diff)
    execute_process(COMMAND diff -u ${dir}/${name}.expected ${WORK}/output.txt OUTPUT_VARIABLE d)
    message(FATAL_ERROR "output differs from ${name}.expected:\n${d}")
  endif()
endif()
# NAME.files: files (relative to the work directory) the run must leave,
# each non-empty.
if(EXISTS ${dir}/${name}.files)
  file(STRINGS ${dir}/${name}.files wanted)
  foreach(f ${wanted})
    if(NOT EXISTS ${WORK}/${f})
      message(FATAL_ERROR "the run left no ${f}")
    endif()
    file(SIZE ${WORK}/${f} size)
    if(size EQUAL 0)
      message(FATAL_ERROR "the run left ${f} empty")
    endif()
  endforeach()
endif()
