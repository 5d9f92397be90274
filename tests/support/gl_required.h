#pragma once
// What a test does when the machine lacks what drawing needs (an X display,
// an OpenGL context, the tools that drive a program under X). The test
// command sets ORBISCAPE_REQUIRE_GL=1: there the test fails, since a suite
// whose GL tests all skip would pass without drawing anything. Elsewhere (a
// developer's ctest without an X server) it skips, and CTest lists it among
// the tests that did not run.
//
//   if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why;
//
// Returns from the calling function like GTEST_SKIP(); in SetUp() the test's
// body does not run either way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace orbiscape_test {

// True when ORBISCAPE_REQUIRE_GL is set to anything but "" or "0".
inline bool GlRequired() {
  const char* value = std::getenv("ORBISCAPE_REQUIRE_GL");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

}  // namespace orbiscape_test

#define SKIP_OR_FAIL_WITHOUT_GL()                                                                         \
  return GTEST_MESSAGE_(::orbiscape_test::GlRequired()                                                    \
                            ? "ORBISCAPE_REQUIRE_GL is set, so this test fails instead of skipping"       \
                            : "skipped: set ORBISCAPE_REQUIRE_GL=1 to make this a failure",               \
                        ::orbiscape_test::GlRequired() ? ::testing::TestPartResult::kFatalFailure         \
                                                       : ::testing::TestPartResult::kSkip)
