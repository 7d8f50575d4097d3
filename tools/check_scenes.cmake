# Runs a scene generator into WORK and compares each scene of SCENES (names
# separated by commas) it writes with the committed one, so a hand edit of a
# generated scene (or a generator change without its output) is caught.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/scenes)
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed (${rc})")
endif()
string(REPLACE "," ";" SCENES "${SCENES}")
foreach(scene ${SCENES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/scenes/${scene}.json
    ${COMMITTED}/scenes/${scene}.json RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "assets/scenes/${scene}.json differs from what ${GENERATOR} writes; run it and commit the scene")
  endif()
endforeach()
