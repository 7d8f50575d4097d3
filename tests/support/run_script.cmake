# Runs one automation script with a data folder of its own, so scripts never
# see each other's saved progress. A script that wants a particular store
# sets it up with `prefs` commands.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COVERT} script ${SCRIPT} --data-dir ${WORK} --transcript ${WORK}/transcript.jsonl
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script failed with exit code ${rc}")
endif()
