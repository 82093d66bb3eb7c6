// Tests of the keyboard focus and of keys run on an X server of their own:
// on the display the other tests share, those tests' windows take the focus
// meanwhile. The video system stays on the display it opened first, so such
// a suite runs alone in its process (as ctest runs each suite), and the
// server lives as long as the process.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/window/requires_display.h"
#include "testkit/private_x_server.h"

namespace nurax::test {

// The server's display name; empty when it did not come up.
inline const std::string& private_display_name() {
  static const PrivateXServer server;
  return server.display_name();
}

}  // namespace nurax::test

#define NURAX_USE_PRIVATE_DISPLAY()                                                                          \
  do {                                                                                                       \
    static const bool video_was_on = SDL_WasInit(SDL_INIT_VIDEO) != 0;                                       \
    if (video_was_on) GTEST_SKIP() << "the video system is already on another display: run the suite alone"; \
    const std::string& private_display = ::nurax::test::private_display_name();                              \
    ASSERT_FALSE(private_display.empty()) << "no private X server";                                          \
    ::setenv("DISPLAY", private_display.c_str(), 1);                                                         \
    NURAX_REQUIRE_DISPLAY();                                                                                 \
  } while (false)
