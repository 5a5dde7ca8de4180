# Runs one xBase program under the threaded loop over translated code, under the
# threaded loop over the bytes alone (TARN_INTERP=bytes) and under the plain handler
# loop (TARN_INTERP=plain), and requires the same standard output, standard error and
# exit code of each.  PRG may name several modules separated by "|", the first module first.
string(REPLACE "|" ";" modules "${PRG}")
list(GET modules 0 first)
get_filename_component(name ${first} NAME_WE)
get_filename_component(dir ${first} DIRECTORY)
set(input /dev/null)
if(EXISTS ${dir}/${name}.in)
  set(input ${dir}/${name}.in)
endif()
foreach(mode threaded bytes plain)
  file(REMOVE_RECURSE ${WORKDIR}/${mode})
  file(MAKE_DIRECTORY ${WORKDIR}/${mode})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TARN_INTERP=${mode} ${TARN} run ${modules}
                  WORKING_DIRECTORY ${WORKDIR}/${mode}
                  INPUT_FILE ${input}
                  OUTPUT_VARIABLE out_${mode} ERROR_VARIABLE err_${mode} RESULT_VARIABLE rc_${mode})
endforeach()
foreach(mode threaded bytes)
  if(NOT rc_${mode} STREQUAL rc_plain)
    message(FATAL_ERROR "${name}: exit code ${rc_${mode}} ${mode}, ${rc_plain} plain\n${err_${mode}}")
  endif()
  if(NOT out_${mode} STREQUAL out_plain)
    file(WRITE ${WORKDIR}/${mode}.out "${out_${mode}}")
    file(WRITE ${WORKDIR}/plain.out "${out_plain}")
    message(FATAL_ERROR "${name}: standard output differs, ${mode} and plain (see ${WORKDIR})")
  endif()
  if(NOT err_${mode} STREQUAL err_plain)
    message(FATAL_ERROR "${name}: standard error differs\n${mode}:\n${err_${mode}}\nplain:\n${err_plain}")
  endif()
endforeach()
