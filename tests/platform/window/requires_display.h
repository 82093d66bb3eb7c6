// Tests that open windows skip with a clear message where no display can be
// opened; scripts/test.sh always provides one (a private Xvfb).
#pragma once

#include <gtest/gtest.h>

#include "platform/window/display.h"

#define NURAX_REQUIRE_DISPLAY()                                                             \
  do {                                                                                      \
    if (!::nurax::platform::video_available()) {                                            \
      GTEST_SKIP() << "no display: run the tests through scripts/test.sh (it starts Xvfb)"; \
    }                                                                                       \
  } while (false)
