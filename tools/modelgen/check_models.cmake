# Rebuilds the models into WORK and compares them with the COMMITTED ones:
# the same files, byte for byte. After changing the generator, run
#   build/tools/modelgen/covert_modelgen assets/models
# and commit the new files with it.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "covert_modelgen failed (${rc})")
endif()
file(GLOB rebuilt RELATIVE ${WORK} ${WORK}/*.glb)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*.glb)
list(SORT rebuilt)
list(SORT committed)
if(NOT rebuilt STREQUAL committed)
  message(FATAL_ERROR "the generator makes [${rebuilt}] but assets/models holds [${committed}]")
endif()
foreach(name ${rebuilt})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${COMMITTED}/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "assets/models/${name} is not what the generator makes; rebuild it (see check_models.cmake)")
  endif()
endforeach()
