# tarn compile on a source with an error: exit code 1, a file:line:col
# diagnostic, and no output file (not even a stale one).
file(MAKE_DIRECTORY ${WORKDIR})
set(out ${WORKDIR}/compile_test_output.cpp)
file(WRITE ${out} "stale")
execute_process(COMMAND ${TARN} compile ${PRG} -o ${out}
                OUTPUT_VARIABLE stdout ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${rc}")
endif()
if(NOT err MATCHES "compile_error_fail.prg:[0-9]+:[0-9]+: ")
  message(FATAL_ERROR "no file:line:col diagnostic in: ${err}")
endif()
if(EXISTS ${out})
  message(FATAL_ERROR "${out} was left behind")
endif()
