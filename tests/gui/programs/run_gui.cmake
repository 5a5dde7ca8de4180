# Runs a GUI program twice on the headless display with TARN_SNAPSHOT (and TARN_INPUT when
# INPUT is given): through `tarn run` (TARN, PRG) or as a built program (EXE).  Both runs must
# print EXPECTED, exit 0, write no Error.txt and write byte-identical snapshots.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
foreach(run 1 2)
  if(EXE)
    set(program ${EXE})
  else()
    set(program ${TARN} run ${PRG})
  endif()
  set(input "")
  if(INPUT)
    set(input TARN_INPUT=${INPUT})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TARN_BACKEND=headless TARN_SNAPSHOT=${WORKDIR}/shot${run}.png
            ${input} ${program}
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
