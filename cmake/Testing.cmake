# orbiscape_test(<name> SOURCES ... LIBS ... [GL] [SCREEN] [NO_SANITIZE])
# One GoogleTest executable; its cases are registered with CTest one by one.
# GL marks tests that need an OpenGL context: they carry the label "gl" and
# need an X server (scripts/test starts a virtual one); the others carry
# "core". SCREEN marks tests that read a real, mapped window back from the X
# server: they take turns, since windows of parallel tests would cover each
# other. NO_SANITIZE leaves the suite out of the sanitizer build.
find_package(GTest REQUIRED)
include(GoogleTest)

function(orbiscape_test NAME)
  cmake_parse_arguments(T "GL;SCREEN;NO_SANITIZE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  target_compile_definitions(${NAME} PRIVATE
    ORBISCAPE_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    ORBISCAPE_BIN_DIR="${ORBISCAPE_BIN_DIR}"
    ORBISCAPE_TEST_OUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  if(T_GL)
    set(label gl)
  else()
    set(label core)
  endif()
  if(ORBISCAPE_SANITIZE AND T_NO_SANITIZE)
    # Kept as a target for the dependencies named on it, but neither built
    # nor run.
    set_target_properties(${NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  # The cases' own code is thin and their expectations hold at any level:
  # built with little optimisation it compiles in half the time (the code
  # under test keeps the build type's).
  if(ORBISCAPE_SANITIZE)
    target_compile_options(${NAME} PRIVATE -O0)
  else()
    target_compile_options(${NAME} PRIVATE -O1)
  endif()
  set(extra)
  if(T_SCREEN)
    set(extra RESOURCE_LOCK x_screen)
  endif()
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${extra})
endfunction()
