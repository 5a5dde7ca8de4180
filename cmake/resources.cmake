# Program resources: named icons (.ico), cursors (.cur) and bitmaps (.bmp) embedded in an
# executable, found at run time by LoadIcon, LoadCursor and LoadBitmap under the file's stem
# ("TEST.ico" is the icon "TEST"; a stem of digits, "101.bmp", is the resource number 101).
#
#   tarn_add_resources(target file.ico file.cur file.bmp ...)
#
# Run as a script (cmake -P) this file writes the C++ source that holds them.

if(CMAKE_SCRIPT_MODE_FILE)
  set(body "// Generated from the program's resource files; do not edit.\n")
  string(APPEND body "#include \"platform/win/resource.h\"\n\nnamespace {\n")
  set(records "")
  set(n 0)
  string(REPLACE "|" ";" files "${FILES}")
  foreach(file ${files})
    get_filename_component(stem ${file} NAME_WE)
    get_filename_component(ext ${file} LAST_EXT)
    string(TOLOWER "${ext}" ext)
    if(ext STREQUAL ".ico")
      set(kind Icon)
    elseif(ext STREQUAL ".cur")
      set(kind Cursor)
    elseif(ext STREQUAL ".bmp")
      set(kind Bitmap)
    else()
      message(FATAL_ERROR "resource ${file}: only .ico, .cur and .bmp files are resources")
    endif()
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
    string(APPEND body "const unsigned char data${n}[] = {\n${bytes}0};\n")
    string(APPEND records "TARN_RESOURCE(r${n}, \"${stem}\", ::tarn::win::ResourceKind::${kind}, data${n}, sizeof data${n} - 1);\n")
    math(EXPR n "${n} + 1")
  endforeach()
  string(APPEND body "}  // namespace\n\n${records}")
  file(WRITE ${OUT}.tmp "${body}")
  file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}.tmp)
  return()
endif()

include_guard(GLOBAL)

function(tarn_add_resources target)
  set(files "")
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${abs})
  endforeach()
  if(NOT files)
    return()
  endif()
  string(REPLACE ";" "|" joined "${files}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFILES=${joined} -P ${CMAKE_SOURCE_DIR}/cmake/resources.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/resources.cmake
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
