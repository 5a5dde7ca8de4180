# Shared CMake helpers.

# tarn_library(name DIR dir [DEPS libs...]): a static library of every .cpp
# under dir (tests and fuzzers excluded).
function(tarn_library name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/(tests|fuzz)/")
  if(NOT srcs)
    add_library(${name} INTERFACE)
    if(T_DEPS)
      target_link_libraries(${name} INTERFACE ${T_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  if(T_DEPS)
    target_link_libraries(${name} PUBLIC ${T_DEPS})
  endif()
endfunction()

# Runtime libraries carry name records in a linker section and native
# modules nothing else references, so they are linked whole.
set(TARN_RUNTIME_LIBS "" CACHE INTERNAL "")
function(tarn_runtime_library name)
  set(TARN_RUNTIME_LIBS ${TARN_RUNTIME_LIBS} ${name} CACHE INTERNAL "")
endfunction()

# tarn_link_runtime(target [EXCLUDE libs...]): EXCLUDE leaves runtime libraries out
# (the console runner goes without the GUI).
function(tarn_link_runtime target)
  cmake_parse_arguments(T "" "" "EXCLUDE" ${ARGN})
  set(libs ${TARN_RUNTIME_LIBS})
  if(T_EXCLUDE)
    list(REMOVE_ITEM libs ${T_EXCLUDE})
  endif()
  # The whole archives come first; the ordinary dependencies after them
  # then add nothing twice.
  set(files "")
  foreach(lib ${libs})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND files $<TARGET_FILE:${lib}>)
        add_dependencies(${target} ${lib})
      endif()
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE "-Wl,--whole-archive" ${files} "-Wl,--no-whole-archive")
  foreach(lib ${libs})
    if(TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

# tarn_gtest(name SOURCES ... [RUNTIME] [DEPS ...]): a GoogleTest executable
# registered with CTest.  RUNTIME links the whole runtime.
function(tarn_gtest name)
  cmake_parse_arguments(T "RUNTIME" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_DEPS})
  if(T_RUNTIME)
    tarn_link_runtime(${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
