# Runs a GUI program twice through `tarn run` on the headless display with TARN_SNAPSHOT;
# both runs must print EXPECTED, exit 0 and write byte-identical snapshots.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
foreach(run 1 2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TARN_BACKEND=headless TARN_SNAPSHOT=${WORKDIR}/shot${run}.png
            ${TARN} run ${PRG}
    WORKING_DIRECTORY ${WORKDIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit code ${code}\n${out}\n${err}")
  endif()
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output differs:\n${out}\nexpected:\n${expected}\n${err}")
  endif()
  if(NOT EXISTS ${WORKDIR}/shot${run}.png)
    message(FATAL_ERROR "no snapshot written")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/shot1.png ${WORKDIR}/shot2.png
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the two snapshots differ")
endif()
if(EXISTS ${WORKDIR}/Error.txt)
  message(FATAL_ERROR "Error.txt written")
endif()
