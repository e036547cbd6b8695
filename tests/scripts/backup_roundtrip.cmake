# Two starts of one station: backup_save.script hears stations and quits
# (saving BAKS\BACKUP.BK), then backup_reload.script starts with /B. The
# tables the second start shows must be those the first one had.
# Run with -DTRAQ=path -DDIR=tests/scripts -DWORK=dir.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DIR}/fixtures/link_station/ DESTINATION ${WORK}/station)
set(common --headless --home ${WORK}/station --start 2026-03-10T12:00:00)
foreach(step save reload)
  set(args ${common} --script ${DIR}/backup_${step}.script)
  if(step STREQUAL "reload")
    list(APPEND args /B)
  endif()
  execute_process(COMMAND ${TRAQ} ${args}
    WORKING_DIRECTORY ${WORK}
    OUTPUT_FILE ${WORK}/${step}.txt ERROR_FILE ${WORK}/${step}.err
    RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT "${rc}" STREQUAL "0")
    file(READ ${WORK}/${step}.err err)
    message(FATAL_ERROR "${step}: exit code ${rc}\n${err}")
  endif()
  # The table dumps, from the first one on.
  file(READ ${WORK}/${step}.txt out)
  string(FIND "${out}" "--- posits" at)
  if(at LESS 0)
    message(FATAL_ERROR "${step}: no table dump in the output\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 tables_${step})
endforeach()
if(NOT tables_save STREQUAL tables_reload)
  file(WRITE ${WORK}/save.tables "${tables_save}")
  file(WRITE ${WORK}/reload.tables "${tables_reload}")
  execute_process(COMMAND diff -u ${WORK}/save.tables ${WORK}/reload.tables OUTPUT_VARIABLE d)
  message(FATAL_ERROR "the tables after /B differ from those saved at quit:\n${d}")
endif()
