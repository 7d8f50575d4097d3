# Runs GENERATOR into WORK and compares every file it makes matching PATTERNS
# (a ;-list of globs relative to the folders) with the COMMITTED one, byte for
# byte. After changing a generator, run it on assets/ (see
# the generator's header) and commit the new files with it. With ALL=ON the
# generator must also make every committed file the patterns match, so none
# is left that no recipe rebuilds.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${rc})")
endif()
set(rebuilt "")
set(committed "")
foreach(pattern ${PATTERNS})
  file(GLOB r RELATIVE ${WORK} ${WORK}/${pattern})
  file(GLOB c RELATIVE ${COMMITTED} ${COMMITTED}/${pattern})
  list(APPEND rebuilt ${r})
  list(APPEND committed ${c})
endforeach()
# Without ALL, other generators may write into the same folders, so only what
# this one makes is held to it: each of its files must be there.
if(ALL)
  foreach(name ${committed})
    list(FIND rebuilt ${name} found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${COMMITTED}/${name} is committed but the generator does not make it")
    endif()
  endforeach()
endif()
foreach(name ${rebuilt})
  list(FIND committed ${name} found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the generator makes ${name}, which ${COMMITTED} does not hold; rebuild it")
  endif()
endforeach()
foreach(name ${rebuilt})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${COMMITTED}/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${COMMITTED}/${name} is not what the generator makes; rebuild it")
  endif()
endforeach()
