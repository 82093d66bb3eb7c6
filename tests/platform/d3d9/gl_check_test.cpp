#include "platform/d3d9/gl_check.h"

#include <epoxy/gl.h>

#include "platform/d3d9/device_fixture.h"

namespace nurax::platform::test {
namespace {

using GlCheckDeathTest = DeviceTest;

// Test builds check GL: a call the context rejects stops the program at once,
// and an error still pending at present does too.
TEST_F(GlCheckDeathTest, AGlErrorStopsTheProgram) {
  ASSERT_TRUE(gl_checking());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  check_gl_errors("a clean context");  // nothing pending: nothing happens
  if (epoxy_has_gl_extension("GL_KHR_debug")) {
    EXPECT_DEATH(glEnable(0xFFFF), "OpenGL error \\(debug output\\)");
  }
  EXPECT_DEATH(
      {
        glDisable(GL_DEBUG_OUTPUT);
        glEnable(0xFFFF);
        check_gl_errors("the test");
      },
      "OpenGL error \\(the test\\): GL_INVALID_ENUM");
}

}  // namespace
}  // namespace nurax::platform::test
