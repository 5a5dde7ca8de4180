# The console runner loads none of the GUI stack's shared libraries (its start-up size
# depends on it); GUI programs reach tarn-gui, which the gui_run tests run through tarn.
execute_process(COMMAND readelf -d ${TARN} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${TARN}")
endif()
foreach(lib libSDL2 libcairo libX11 libfontconfig libfreetype libcups libjpeg libgif)
  if(dynamic MATCHES "${lib}")
    message(FATAL_ERROR "the console runner needs ${lib}")
  endif()
endforeach()
if(NOT EXISTS ${TARN_GUI})
  message(FATAL_ERROR "no ${TARN_GUI} beside the console runner")
endif()
