# Runs an example and compares what it logs with EXPECTED, line for line.
# Headless runs use a fixed step, so the frames and times are the same on
# every machine; a change in them is a change in behaviour.
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
message("${output}${errors}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with exit code ${rc}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the log differs from ${EXPECTED}:\n--- expected\n${expected}--- logged\n${output}")
endif()
