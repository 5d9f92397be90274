# orbiscape_test(<name> SOURCES ... LIBS ... [GL] [SCREEN] [NO_SANITIZE])
# One GoogleTest executable; its cases are registered with CTest one by one.
# GL marks tests that need an OpenGL context: they carry the label "gl" and
# need an X server (scripts/test starts a virtual one); the others carry
# "core". SCREEN marks tests that read a real, mapped window back from the X
# server: they take turns, since windows of parallel tests would cover each
# other. NO_SANITIZE leaves the suite out of the sanitizer build.
find_package(GTest REQUIRED)
include(GoogleTest)

# Test code builds without optimisation: its own loops are thin and its
# expectations hold at any level (the code under test keeps the build
# type's), and -O0 compiles in half the time. GoogleTest and the standard
# headers every suite uses are parsed once, into a precompiled header that
# all suites share; its flags and definitions must be the suites' own, or
# the compiler quietly parses the headers again.
# The GUI toolkit's suites get _FILE_OFFSET_BITS=64 from the toolkit; every
# suite gets it (the same on a 64-bit system) so that one header fits all.
set(ORBISCAPE_TEST_DEFINITIONS _FILE_OFFSET_BITS=64
  ORBISCAPE_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
  ORBISCAPE_BIN_DIR="${ORBISCAPE_BIN_DIR}"
  ORBISCAPE_TEST_OUT_DIR="${CMAKE_BINARY_DIR}/test-output")
add_library(test_headers OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_headers.cpp)
set_target_properties(test_headers PROPERTIES UNITY_BUILD OFF)
target_link_libraries(test_headers PRIVATE GTest::gtest)
target_compile_definitions(test_headers PRIVATE ${ORBISCAPE_TEST_DEFINITIONS})
target_compile_options(test_headers PRIVATE -O0 -pthread)
target_precompile_headers(test_headers PRIVATE
  <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <memory> <string> <vector>)

function(orbiscape_test NAME)
  cmake_parse_arguments(T "GL;SCREEN;NO_SANITIZE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin UNITY_BUILD OFF)
  target_compile_definitions(${NAME} PRIVATE ${ORBISCAPE_TEST_DEFINITIONS})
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
  # -Winvalid-pch: a header the suite cannot use is an error under -Werror,
  # not a silent slowdown.
  target_compile_options(${NAME} PRIVATE -O0 -pthread -Winvalid-pch)
  target_precompile_headers(${NAME} REUSE_FROM test_headers)
  set(extra)
  if(T_SCREEN)
    set(extra RESOURCE_LOCK x_screen)
  endif()
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${extra})
endfunction()
