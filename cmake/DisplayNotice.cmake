# Read by CTest at the start of a run: without an X server the tests that
# draw cannot get a display, so say up front what becomes of them. They
# skip (CTest lists them at the end as not run) unless ORBISCAPE_REQUIRE_GL
# is set, as scripts/test sets it; then they fail.
if("$ENV{DISPLAY}" STREQUAL "")
  if("$ENV{ORBISCAPE_REQUIRE_GL}" STREQUAL "" OR "$ENV{ORBISCAPE_REQUIRE_GL}" STREQUAL "0")
    message("No X display (DISPLAY is not set): the tests labelled \"gl\" that need one will be skipped "
            "and listed at the end as not run. scripts/test runs them on a virtual X server.")
  else()
    message("No X display (DISPLAY is not set) and ORBISCAPE_REQUIRE_GL is set: "
            "the tests labelled \"gl\" that need one will fail.")
  endif()
endif()
