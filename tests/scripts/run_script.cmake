# Runs one headless script in a fresh station directory and compares its
# output with NAME.expected (when present) line by line.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(args --headless --home ${WORK}/station --script ${SCRIPT})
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
