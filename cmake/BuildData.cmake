# orbiscape_data(<target> MAKER <exe> DIR <dir> FILES <files...>)
# Makes the data files in <dir> with the build helper <exe> (run with <dir>
# as its argument) behind the target <target>. With ORBISCAPE_DATA_FROM set to
# another build's bin/ folder, the files are copied from there instead and
# the helper is not built: the sanitizer build reuses the plain build's data
# rather than making it again with instrumented, slow generators.
set(ORBISCAPE_DATA_FROM "" CACHE PATH "A bin/ folder whose maps, textures and icons are copied instead of made")

function(orbiscape_data TARGET)
  cmake_parse_arguments(D "" "MAKER;DIR" "FILES" ${ARGN})
  if(ORBISCAPE_DATA_FROM)
    get_filename_component(sub ${D_DIR} NAME)
    set_target_properties(${D_MAKER} PROPERTIES EXCLUDE_FROM_ALL ON)
    add_custom_command(
      OUTPUT ${D_FILES}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${ORBISCAPE_DATA_FROM}/${sub} ${D_DIR}
      COMMENT "Copying ${sub} from ${ORBISCAPE_DATA_FROM}"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${D_FILES}
      COMMAND ${D_MAKER} ${D_DIR}
      DEPENDS ${D_MAKER}
      COMMENT "Making ${D_DIR}"
      VERBATIM)
  endif()
  add_custom_target(${TARGET} ALL DEPENDS ${D_FILES})
endfunction()
