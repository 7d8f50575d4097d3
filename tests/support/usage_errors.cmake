# The front end's usage errors: each case is ARGUMENTS|TEXT, and must exit with
# code 2 and print TEXT. Help must list the global options under each
# subcommand. No message may print a bound of absurd length.
set(cases
  "run --frames -3|--frames: -3 is not a number from 0 to 1000000000"
  "run --seconds 1e300|--seconds: 1e300 is not a number from 0 to 10000000"
  "--dt 0 run|--dt: 0 is not a number from 0.0001 to 1"
  "--dt 1e-50 run --seconds 1|--dt: 1e-50 is not a number from 0.0001 to 1"
  "run --dt nan|--dt: nan is not a number from 0.0001 to 1")
if(HAVE_PLAY)
  list(APPEND cases "play --frames -3|--frames: -3 is not a number from 0 to 1000000000")
endif()
foreach(case ${cases})
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} arguments)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  separate_arguments(parts UNIX_COMMAND "${arguments}")
  execute_process(COMMAND ${COVERT} ${parts} --data-dir ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(SEND_ERROR "covert ${parts}: exit code ${rc}, expected 2")
  endif()
  string(FIND "${out}${err}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "covert ${parts}: expected \"${expected}\", printed:\n${out}${err}")
  endif()
  if("${out}${err}" MATCHES "[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]")
    message(SEND_ERROR "covert ${parts}: prints a number of absurd length:\n${out}${err}")
  endif()
endforeach()

set(subcommands run script)
if(HAVE_PLAY)
  list(APPEND subcommands play)
endif()
foreach(sub ${subcommands})
  execute_process(COMMAND ${COVERT} ${sub} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  foreach(option --dt --data-dir --assets --seed)
    string(FIND "${out}" "  ${option} " at)
    if(at EQUAL -1)
      message(SEND_ERROR "covert ${sub} --help does not list ${option}:\n${out}")
    endif()
  endforeach()
endforeach()
