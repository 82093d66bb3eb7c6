#include "platform/window/x_server_room.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testkit/private_x_server.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"
#include "testkit/x_authority.h"
#include "testkit/x_server_filler.h"

namespace nurax::platform {
namespace {

using std::chrono::milliseconds;
using Kind = XServerAnswer::Kind;

// A server that takes 64 clients, filled by the test: it is told full only
// while it turns clients away.
TEST(XServerRoom, AFullServerIsToldFromOneWithRoomAndFromNone) {
  test::PrivateXServer server("640x480x24", {"-maxclients", "64"});
  const std::string display = server.display_name();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  EXPECT_EQ(x_server_answer(display).kind, Kind::accepted);
  test::XServerFiller filler(display);
  ASSERT_GT(filler.held(), 32u);
  for (const std::string& name : {display, display + ".0", "unix" + display}) {
    const XServerAnswer answer = x_server_answer(name);
    EXPECT_TRUE(answer.no_room()) << name;
    EXPECT_EQ(answer.described(), "the X server refused a new client: Maximum number of clients reached");
  }
  // The server frees the place once it reads the closed connection.
  filler.release(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (x_server_answer(display).no_room() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(x_server_answer(display).kind, Kind::accepted);
  // None: a server on another host, a display no server has, a name that is
  // no display.
  for (const std::string& name : {"elsewhere" + display, std::string(":65000"), std::string(), std::string(":x")}) {
    EXPECT_EQ(x_server_answer(name).kind, Kind::none) << name;
  }
}

// A listener on a display's socket that answers one connection's opening
// with `answer` and closes it.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(std::string answer) : answer_(std::move(answer)) {
    for (int number = 60000 + ::getpid() % 4000; number < 65000 && display_.empty(); ++number) {
      fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd_, 1) == 0) {
        display_ = ":" + std::to_string(number);
      } else {
        ::close(fd_);
      }
    }
    if (display_.empty()) return;
    thread_ = std::thread([this] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      char opening[12];
      if (::recv(client, opening, sizeof opening, MSG_WAITALL) == sizeof opening) {
        static_cast<void>(::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL));
      }
      ::close(client);
    });
  }
  ~OneAnswerServer() {
    if (display_.empty()) return;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  OneAnswerServer(const OneAnswerServer&) = delete;
  OneAnswerServer& operator=(const OneAnswerServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  std::string answer_;
  std::string display_;
  int fd_ = -1;
  std::thread thread_;
};

// The head of a refusal with its reason (a multiple of four bytes).
std::string refusal(const std::string& reason) {
  std::string answer = {0, static_cast<char>(reason.size()), 11, 0, 0, 0, 0, 0};
  return answer + reason + std::string((4 - reason.size() % 4) % 4, '\0');
}

// What a server answers, as read from its socket: its reason where it gave
// one, and a server that closes the connection unanswered (as while it
// resets) told from one that is not there.
TEST(XServerRoom, TheServersAnswerIsReadWithItsReason) {
  const std::string authorization = "Authorization required, but no authorization protocol specified\n";
  struct Case {
    const char* what;
    std::string answer;
    Kind kind;
    std::string described;
  };
  const Case cases[] = {
      {"closed unanswered", "", Kind::closed,
       "the X server closed a new connection unanswered, as it does while it resets after its last client left"},
      {"closed within the head", std::string("\0\x20", 2), Kind::closed,
       "the X server closed a new connection unanswered, as it does while it resets after its last client left"},
      {"refused", refusal(authorization), Kind::refused,
       "the X server refused a new client: Authorization required, but no authorization protocol specified"},
      {"closed within the reason", refusal(authorization).substr(0, 22), Kind::refused,
       "the X server refused a new client: Authorization"},
      {"accepted", std::string("\1\0\13\0\0\0\0\0", 8), Kind::accepted, "the X server takes new clients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OneAnswerServer server(c.answer);
    ASSERT_FALSE(server.display().empty()) << "no free display number";
    const XServerAnswer answer = x_server_answer(server.display());
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.described(), c.described);
    EXPECT_TRUE(answer.answers());
    EXPECT_FALSE(answer.no_room());
  }
  EXPECT_EQ(XServerAnswer{}.described(), "no X server answers there");
  // Words that are no text stay on one line.
  EXPECT_EQ(judge_answer(refusal("two\nlines\x01")).described(), "the X server refused a new client: two lines ");
  EXPECT_EQ(judge_answer(std::string("\2\0\13\0\0\0\0\0", 8)).kind, Kind::refused);
  EXPECT_EQ(judge_answer(std::string("\7\0\13\0\0\0\0\0", 8)).kind, Kind::refused);
}

// A start that fails on a server that answers tries again, each period up to
// the limit (one that has no room only once it has room); a failure stands
// at once where no server answers, or where it refuses for another reason
// than room.
TEST(XServerRoom, AStartTriesAgainWhileTheServerAnswersUpToTheLimit) {
  constexpr milliseconds period{250};
  constexpr milliseconds limit{1000};
  const XServerAnswer none;
  const XServerAnswer full{Kind::refused, "Maximum number of clients reached"};
  const XServerAnswer room{Kind::accepted, ""};
  const XServerAnswer reset{Kind::closed, ""};
  const XServerAnswer unauthorised{Kind::refused, "Authorization required, but no authorization protocol specified"};
  struct Case {
    const char* what;
    std::vector<bool> opens;           // what each try gives, then a failure
    std::vector<XServerAnswer> looks;  // what each look at the server gives, then `after`
    XServerAnswer after;
    bool opened;
    milliseconds slept;
    std::size_t tries;
    Kind last;
  };
  const Case cases[] = {
      {"opens at once", {true}, {}, room, true, milliseconds(0), 1, Kind::none},
      {"no server", {false}, {}, none, false, milliseconds(0), 1, Kind::none},
      {"room after one period", {false, true}, {full}, room, true, period, 2, Kind::accepted},
      {"room as the limit comes", {false, true}, {full, full, full, full}, room, true, limit, 2, Kind::accepted},
      {"another takes the place first",
       {false, false, true},
       {full, room, full},
       room,
       true,
       2 * period,
       3,
       Kind::accepted},
      {"full past the limit", {false}, {}, full, false, limit, 1, Kind::refused},
      {"a reset", {false, true}, {reset}, room, true, period, 2, Kind::closed},
      {"failing on a server that takes clients", {false}, {}, room, false, limit, 5, Kind::accepted},
      {"the server goes", {false}, {room}, none, false, period, 2, Kind::none},
      {"refused for good", {false}, {}, unauthorised, false, milliseconds(0), 1, Kind::refused},
      {"refused for good after a reset", {false}, {reset}, unauthorised, false, period, 2, Kind::refused},
      {"refused for good once it has room", {false}, {full}, unauthorised, false, period, 1, Kind::refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t tries = 0;
    std::size_t looks = 0;
    milliseconds slept{0};
    std::vector<Kind> told;
    const XServerWait wait{period, limit, [&slept](milliseconds time) { slept += time; }};
    const XServerOpening opening = open_while_answered(
        [&] {
          const bool opens = tries < c.opens.size() && c.opens[tries];
          ++tries;
          return opens;
        },
        [&] { return looks < c.looks.size() ? c.looks[looks++] : c.after; }, wait,
        [&](const XServerAnswer& answer) { told.push_back(answer.kind); });
    EXPECT_EQ(opening.opened, c.opened);
    EXPECT_EQ(slept, c.slept);
    EXPECT_EQ(opening.waited, c.slept);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(opening.answer.kind, c.last);
    EXPECT_EQ(told.size(), c.slept > milliseconds(0) ? 1u : 0u);
  }
  // A limit that is no whole number of periods: the last sleep is shorter.
  milliseconds slept{0};
  const XServerWait odd{period, milliseconds(600), [&slept](milliseconds time) { slept += time; }};
  EXPECT_FALSE(open_while_answered([] { return false; },
                                   [] {
                                     return XServerAnswer{Kind::closed, ""};
                                   },
                                   odd, [](const XServerAnswer&) {})
                   .opened);
  EXPECT_EQ(slept, milliseconds(600));
}

// A server that refuses for good is asked once, and the start's reason
// names the refusal: asked again, it would only say the same.
TEST(XServerRoom, AServerThatRefusesForGoodIsAskedOnce) {
  const OneAnswerServer server(refusal("Authorization required, but no authorization protocol specified\n"));
  ASSERT_FALSE(server.display().empty()) << "no free display number";
  std::size_t tries = 0;
  std::size_t looks = 0;
  const XServerWait wait{milliseconds(250), milliseconds(10000), [](milliseconds) {}};
  const XServerOpening opening = open_while_answered(
      [&tries] { return ++tries, false; },
      [&looks, &server] {
        ++looks;
        return x_server_answer(server.display());
      },
      wait, [](const XServerAnswer& answer) { ADD_FAILURE() << "told of a wait: " << answer.described(); });
  EXPECT_FALSE(opening.opened);
  EXPECT_EQ(tries, 1u);
  EXPECT_EQ(looks, 1u);
  EXPECT_EQ(opening.waited, milliseconds(0));
  EXPECT_EQ(opening.answer.described(),
            "the X server refused a new client: Authorization required, but no authorization protocol specified");
}

// Why a start could not open its display, as its log and the terminal say:
// a server's refusal is the reason itself, with nothing before it of the
// video system, which then only fell back to a driver without a screen;
// where no server refused, the video system's words come with the server's
// answer.
TEST(XServerRoom, AFailedOpeningIsToldByTheServersRefusal) {
  const std::string display = "DISPLAY ':7'";
  const std::string fallback = "only the offscreen video driver is available";
  const struct {
    const char* what;
    XServerOpening opening;
    std::string told;
  } rows[] = {
      {"refused for good",
       {false, {Kind::refused, "Authorization required, but no authorization protocol specified\n"}, milliseconds(0)},
       "the X server of DISPLAY ':7' refused the connection: Authorization required, but no authorization protocol "
       "specified"},
      {"full to the end",
       {false, {Kind::refused, "Maximum number of clients reached"}, milliseconds(10000)},
       "the X server of DISPLAY ':7' refused the connection: Maximum number of clients reached; tried again for 10 s"},
      {"no server",
       {false, {}, milliseconds(0)},
       "no display could be opened (DISPLAY ':7': " + fallback + "; no X server answers there)"},
      {"resetting to the end",
       {false, {Kind::closed, ""}, milliseconds(9750)},
       "no display could be opened (DISPLAY ':7': " + fallback +
           "; the X server closed a new connection unanswered, as it does while it resets after its last client "
           "left; tried again for 10 s)"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.opening.failure(display, fallback), row.told) << row.what;
  }
}

// The look at a server that asks for a cookie gives the one the program's
// own connection gives: with it the server takes the client, and only
// without it is the start refused for good. A look without would end a
// start at once that a server resetting had failed a moment.
TEST(XServerRoom, TheLookGivesTheUsersCookie) {
  const test::TempDir folder;
  const std::string authority = folder / "authority";
  ASSERT_TRUE(test::write_x_authority(authority, "0123456789abcdef"));
  // Without a reset as the look that it takes leaves: the next look would
  // meet that.
  test::PrivateXServer server("640x480x24", {"-auth", authority, "-noreset"});
  const std::string display = server.display_name();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  {
    const test::ScopedEnv with_cookie("XAUTHORITY", authority);
    EXPECT_EQ(x_server_answer(display).kind, Kind::accepted);
  }
  const test::ScopedEnv without("XAUTHORITY", folder / "none");
  const XServerAnswer refused = x_server_answer(display);
  EXPECT_EQ(refused.kind, Kind::refused);
  EXPECT_FALSE(refused.worth_waiting_for()) << refused.described();
  EXPECT_NE(refused.described().find("Authorization required"), std::string::npos) << refused.described();
}

}  // namespace
}  // namespace nurax::platform
