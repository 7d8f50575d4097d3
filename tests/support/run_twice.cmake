# Runs the front end twice on one data folder: the first script's writes must
# be there for the second, and a script run twice on equal data must write the
# same transcript byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/a ${WORK}/b)

execute_process(COMMAND ${COVERT} script ${WRITE_SCRIPT} --data-dir ${WORK}/a RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the writing run failed with ${rc}")
endif()
execute_process(COMMAND ${COVERT} --data-dir ${WORK}/a script ${READ_SCRIPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the reading run did not find the first run's preferences (exit ${rc})")
endif()

foreach(run a b)
  file(REMOVE_RECURSE ${WORK}/fresh-${run})
  execute_process(COMMAND ${COVERT} script ${WRITE_SCRIPT} --data-dir ${WORK}/fresh-${run}
    --transcript ${WORK}/transcript-${run}.jsonl RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed with ${rc}")
  endif()
endforeach()
file(READ ${WORK}/transcript-a.jsonl first)
file(READ ${WORK}/transcript-b.jsonl second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs of one script wrote different transcripts")
endif()
