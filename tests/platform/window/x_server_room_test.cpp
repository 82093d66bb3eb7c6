#include "platform/window/x_server_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "testkit/private_x_server.h"
#include "testkit/x_server_filler.h"

namespace nurax::platform {
namespace {

using std::chrono::milliseconds;

// A server that takes 64 clients, filled by the test: it is told full only
// while it turns clients away.
TEST(XServerRoom, AFullServerIsToldFromOneWithRoomAndFromNone) {
  test::PrivateXServer server("640x480x24", {"-maxclients", "64"});
  const std::string display = server.display_name();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  EXPECT_FALSE(x_server_full(display));
  test::XServerFiller filler(display);
  ASSERT_GT(filler.held(), 32u);
  for (const std::string& name : {display, display + ".0", "unix" + display}) EXPECT_TRUE(x_server_full(name)) << name;
  // The server frees the place once it reads the closed connection.
  filler.release(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (x_server_full(display) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_FALSE(x_server_full(display));
  // Not full: a server on another host, a display no server has, a name that
  // is no display.
  for (const std::string& name : {"elsewhere" + display, std::string(":65000"), std::string(), std::string(":x")}) {
    EXPECT_FALSE(x_server_full(name)) << name;
  }
}

// A start on a full server tries again once there is room, for at most the
// limit; on a server that is not full a failure stands at once.
TEST(XServerRoom, AStartWaitsForRoomUpToTheLimit) {
  constexpr milliseconds period{250};
  constexpr milliseconds limit{1000};
  struct Case {
    const char* what;
    std::vector<bool> opens;  // what each try gives
    std::vector<bool> full;   // what each look at the server gives, then "not full"
    bool opened;
    milliseconds slept;
    std::size_t tries;
  };
  const Case cases[] = {
      {"opens at once", {true}, {}, true, milliseconds(0), 1},
      {"fails on a server with room", {false}, {false}, false, milliseconds(0), 1},
      {"room after one period", {false, true}, {true}, true, period, 2},
      {"room as the limit comes", {false, true}, {true, true, true, true, true, true, true}, true, limit, 2},
      {"another takes the place first", {false, false, true}, {true, false, true, false}, true, 2 * period, 3},
      {"full past the limit", {false}, std::vector<bool>(20, true), false, limit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t tries = 0;
    std::size_t looks = 0;
    milliseconds slept{0};
    int told = 0;
    const RoomWait wait{period, limit, [&slept](milliseconds time) { slept += time; }};
    const bool opened = open_when_room([&] { return tries < c.opens.size() && c.opens[tries++]; },
                                       [&] { return looks < c.full.size() && c.full[looks++]; }, wait, [&] { ++told; });
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(slept, c.slept);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(told, c.slept > milliseconds(0) ? 1 : 0);
  }
  // A limit that is no whole number of periods: the last sleep is shorter.
  milliseconds slept{0};
  const RoomWait odd{period, milliseconds(600), [&slept](milliseconds time) { slept += time; }};
  EXPECT_FALSE(open_when_room([] { return false; }, [] { return true; }, odd, [] {}));
  EXPECT_EQ(slept, milliseconds(600));
}

}  // namespace
}  // namespace nurax::platform
