# Runs one xBase program (through `tarn run`, or its ahead-of-time executable
# when EXE is given) and compares its standard output with the expected file.
# PRG may name several modules separated by "|", the first module first.
string(REPLACE "|" ";" modules "${PRG}")
list(GET modules 0 first)
get_filename_component(name ${first} NAME_WE)
if(DEFINED EXE)
  set(cmd ${EXE})
else()
  string(REPLACE "|" ";" flags "${FLAGS}")
  set(cmd ${TARN} run ${flags} ${modules})
endif()
file(MAKE_DIRECTORY ${WORKDIR})
# foo.in beside foo.prg is its standard input; the others read an empty one
get_filename_component(dir ${first} DIRECTORY)
set(input /dev/null)
if(EXISTS ${dir}/${name}.in)
  set(input ${dir}/${name}.in)
endif()
execute_process(COMMAND ${cmd}
                WORKING_DIRECTORY ${WORKDIR}
                INPUT_FILE ${input}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} want)
if(name MATCHES "_fail")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: expected a non-zero exit code\n${err}")
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name}: exit code ${rc}\n${err}")
endif()
if(NOT out STREQUAL want)
  file(WRITE ${WORKDIR}/${name}.actual "${out}")
  message(FATAL_ERROR "${name}: output differs from ${EXPECTED} (see ${WORKDIR}/${name}.actual)\n${err}")
endif()
