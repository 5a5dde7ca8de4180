# Runs one xBase program under the threaded loop and under the plain handler loop
# (TARN_INTERP=plain) and requires the same standard output, standard error and
# exit code.  PRG may name several modules separated by "|", the first module first.
string(REPLACE "|" ";" modules "${PRG}")
list(GET modules 0 first)
get_filename_component(name ${first} NAME_WE)
get_filename_component(dir ${first} DIRECTORY)
set(input /dev/null)
if(EXISTS ${dir}/${name}.in)
  set(input ${dir}/${name}.in)
endif()
foreach(mode threaded plain)
  file(REMOVE_RECURSE ${WORKDIR}/${mode})
  file(MAKE_DIRECTORY ${WORKDIR}/${mode})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TARN_INTERP=${mode} ${TARN} run ${modules}
                  WORKING_DIRECTORY ${WORKDIR}/${mode}
                  INPUT_FILE ${input}
                  OUTPUT_VARIABLE out_${mode} ERROR_VARIABLE err_${mode} RESULT_VARIABLE rc_${mode})
endforeach()
if(NOT rc_threaded STREQUAL rc_plain)
  message(FATAL_ERROR "${name}: exit code ${rc_threaded} threaded, ${rc_plain} plain\n${err_threaded}")
endif()
if(NOT out_threaded STREQUAL out_plain)
  file(WRITE ${WORKDIR}/threaded.out "${out_threaded}")
  file(WRITE ${WORKDIR}/plain.out "${out_plain}")
  message(FATAL_ERROR "${name}: standard output differs (see ${WORKDIR})")
endif()
if(NOT err_threaded STREQUAL err_plain)
  message(FATAL_ERROR "${name}: standard error differs\nthreaded:\n${err_threaded}\nplain:\n${err_plain}")
endif()
