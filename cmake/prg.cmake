# Building xBase (.prg) modules into the image.
#
#   tarn_add_program(name SOURCES main.prg other.prg ... [GUI] [RESOURCES icon.ico cursor.cur ...])
#       an executable of the modules (the first module first), linked with the runtime,
#       carrying the named resources of cmake/resources.cmake; GUI starts the GUI runtime
#       (SCREEN, APPLICATION, PRINTER)
#   tarn_prg_library(lib SOURCES x.prg ...)
#       adds the compiled modules to an existing (runtime) library
#
# Modules are translated by the runtime-free compiler tarn-prgc into one C++
# file each, in the build tree.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)

# tarn_prg_compile(out_var SOURCES ... [INCLUDES dirs...] [FLAGS compiler options...]):
# the generated .cpp files.
function(tarn_prg_compile out_var)
  cmake_parse_arguments(T "" "" "SOURCES;INCLUDES;FLAGS" ${ARGN})
  set(outputs "")
  set(include_args "")
  foreach(dir ${T_INCLUDES})
    get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND include_args -I ${abs})
  endforeach()
  foreach(src ${T_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(REGEX REPLACE "\\.[pP][rR][gG]$" "" rel ${rel})
    set(out ${CMAKE_BINARY_DIR}/prg/${rel}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND $<TARGET_FILE:tarn-prgc> compile ${abs} -o ${out} --depfile ${out}.d ${include_args} ${T_FLAGS}
      DEPENDS ${abs} tarn-prgc
      DEPFILE ${out}.d
      COMMENT "Compiling xBase module ${src}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()

function(tarn_add_program name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;INCLUDES;RESOURCES;FLAGS" ${ARGN})
  tarn_prg_compile(cpp SOURCES ${T_SOURCES} INCLUDES ${T_INCLUDES} FLAGS ${T_FLAGS})
  add_executable(${name} ${cpp} ${CMAKE_SOURCE_DIR}/tools/program_main.cpp)
  tarn_add_resources(${name} ${T_RESOURCES})
  if(T_GUI)
    # GUI programs make SCREEN, APPLICATION and PRINTER at start-up
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/gui_program.cpp)
  endif()
  tarn_link_runtime(${name})
endfunction()

function(tarn_prg_library lib)
  cmake_parse_arguments(T "" "" "SOURCES;INCLUDES" ${ARGN})
  tarn_prg_compile(cpp SOURCES ${T_SOURCES} INCLUDES ${T_INCLUDES})
  target_sources(${lib} PRIVATE ${cpp})
endfunction()
