#include "framework/debug/crash_reporter_windows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/debug/crash_reporter.h"
#include "framework/debug/crash_reporter_dialog.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/window/pixel_window.h"
#include "platform/window/requires_display.h"
#include "platform/window/x_server_time.h"
#include "testkit/http_test_server.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "testkit/x_close_request.h"
#include "testkit/x_window_property.h"

extern char** environ;

namespace Lark {
namespace {

TEST(CrashReporterWindows, PleaseWaitGainsADotEachSecondAndStartsOverEveryTenth) {
  EXPECT_EQ(PleaseWaitText(0), "Please Wait");
  EXPECT_EQ(PleaseWaitText(1), "Please Wait .");
  EXPECT_EQ(PleaseWaitText(9), "Please Wait . . . . . . . . .");
  EXPECT_EQ(PleaseWaitText(10), "Please Wait");
  EXPECT_EQ(PleaseWaitText(23), "Please Wait . . .");
}

TEST(CrashReporterWindows, TheScrollBarKeepsTheReportInSight) {
  // 30 lines, 14 in sight: the thumb is 61 of the track's 132 pixels (from y
  // 110), the arrows sit above and below it.
  CrashScrollBar bar;
  bar.SetLines(30, 14);
  EXPECT_FALSE(bar.Click(300, 150));  // the field, not the bar
  EXPECT_TRUE(bar.Click(383, 101));   // up at the top stays there
  EXPECT_EQ(bar.First(), 0u);
  EXPECT_TRUE(bar.Click(383, 230));  // the track below the thumb: a field's worth
  EXPECT_EQ(bar.First(), 14u);
  EXPECT_TRUE(bar.Click(383, 238));  // again, stopping at the last line
  EXPECT_EQ(bar.First(), 16u);
  EXPECT_TRUE(bar.Click(383, 250));  // down at the end stays there
  EXPECT_EQ(bar.First(), 16u);
  EXPECT_TRUE(bar.Click(383, 101));
  EXPECT_EQ(bar.First(), 15u);
  EXPECT_TRUE(bar.Click(383, 115));  // the track above the thumb
  EXPECT_EQ(bar.First(), 1u);
  // A report that fits does not scroll.
  bar.SetLines(10, 14);
  EXPECT_EQ(bar.First(), 0u);
  EXPECT_TRUE(bar.Click(383, 250));
  EXPECT_TRUE(bar.Click(383, 230));
  EXPECT_EQ(bar.First(), 0u);
}

// A user at the X display: finds the shown window of a title, types into it
// and clicks in it through the XTest extension.
class XUser {
 public:
  // A window gone meanwhile fails the request, not the test program. Only
  // the windows of the owner (this process unless given) are found.
  explicit XUser(pid_t owner = ::getpid())
      : mDisplay(XOpenDisplay(nullptr)), mPreviousHandler(XSetErrorHandler(IgnoreError)), mOwner(owner) {}
  ~XUser() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    XSetErrorHandler(mPreviousHandler);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  // The window of the title once it has stayed shown for a moment (the
  // video system maps a new window twice), given the keyboard focus, and
  // past its first moment, whose keys and clicks it drops.
  bool FindWindow(const std::string& title, int looks = 400) {
    int steady = 0;
    for (int i = 0; i < looks && mDisplay != nullptr; ++i) {
      steady = Search(DefaultRootWindow(mDisplay), title) && Shown() ? steady + 1 : 0;
      if (steady == 6) {
        XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        // Its first moment began before its shown time was noted, which is
        // after the display focused it: the video system's focus comes
        // within that moment too.
        std::this_thread::sleep_for(std::chrono::milliseconds(nurax::platform::PixelWindow::first_moment_ms));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Whether the window of the title stays shown for the whole `span`
  // (false as soon as it is gone or `stop` is set). A reporter behind on
  // queued input takes a while to act on it on a loaded machine: only a
  // window that outlasts that is one waiting for more.
  bool StaysShown(const std::string& title, std::chrono::milliseconds span, const std::atomic<bool>& stop) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (!stop && mDisplay != nullptr && Search(DefaultRootWindow(mDisplay), title)) {
      if (std::chrono::steady_clock::now() >= until) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Lower-case letters, digits and blanks.
  void Type(const std::string& text) {
    for (const char c : text) Key(c == ' ' ? "space" : std::string(1, c));
  }
  void Key(const std::string& name) {
    const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name.c_str()));
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
    Pause();
  }
  // The window's pixels as 0xRRGGBB, rows top to bottom; empty when it is
  // gone.
  std::vector<std::uint32_t> Picture(int width, int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(mDisplay, mWindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }
  // The window's close box.
  void Close() {
    nurax::test::request_window_close(mDisplay, mWindow);
    Pause();
  }
  void Click(int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
    Pause();
  }

 private:
  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  // Whether the window has noted when it came on screen.
  bool Shown() { return nurax::test::has_window_property(mDisplay, mWindow, nurax::platform::server_time_property); }
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

  bool Search(Window window, const std::string& title) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(mDisplay, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        XFetchName(mDisplay, window, &name) != 0 && name != nullptr) {
      // Only the owner's window: another test's may share the display.
      const bool found = title == name && OwnedHere(window);
      XFree(name);
      if (found) {
        mWindow = window;
        return true;
      }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(mDisplay, window, &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) found = Search(children[i], title);
    if (children != nullptr) XFree(children);
    return found;
  }

  bool OwnedHere(Window window) {
    const Atom pid_atom = XInternAtom(mDisplay, "_NET_WM_PID", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (pid_atom == None || XGetWindowProperty(mDisplay, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                                               &count, &after, &data) != Success) {
      return false;
    }
    bool owned = false;
    if (data != nullptr && format == 32 && count == 1) {
      owned = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data)) == mOwner;
    }
    if (data != nullptr) XFree(data);
    return owned;
  }

  Display* mDisplay;
  XErrorHandler mPreviousHandler;
  pid_t mOwner;
  Window mWindow = 0;
};

// Window coordinates of the error window's controls.
struct Spot {
  int x;
  int y;
};
constexpr Spot send_report{8 + 94, 268 + 12};
constexpr Spot close_now{204 + 94, 268 + 12};
constexpr Spot continue_button{8 + 94, 268 + 12};
constexpr Spot scroll_up{383, 101};
constexpr Spot scroll_down{383, 250};

constexpr std::uint32_t window_face = 0xF0F0F0;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t button_face = 0xE0E0E0;

// The reporter on a display of the test program's own, with a report server
// beside it, while a user at the display (on a thread of its own: the
// reporter keeps this one for its windows) works its windows.
class CrashReporterOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test's new window on a shared display takes the keyboard
    // focus, and the typing goes there. The server lives as long as the
    // process, since the video system stays connected to the display it
    // opened first, and it must be in place before that.
    static const nurax::test::PrivateXServer display;
    ASSERT_FALSE(display.display_name().empty()) << "no private X server";
    ::setenv("DISPLAY", display.display_name().c_str(), 1);
    NURAX_REQUIRE_DISPLAY();
    dir.write("crash.dmp", "nurax crash dump 1\nreason signal\nsignal 11 code 1 address 0x0\nthread 1\nend\n");
    // The application's block makes the report longer than its field.
    std::string info;
    for (int i = 1; i <= 24; ++i) info += "Screen " + std::to_string(i) + ": open\r\n";
    dir.write("crash_info.txt", info);
    ::setenv("SSL_CERT_FILE", certificate.certificate_file().c_str(), 1);
    // The consent questions after the details window: yes to each.
    nurax::platform::set_message_box_handler([this](const nurax::platform::MessageBoxRequest& box) {
      asked.push_back(box.text);
      return std::optional(nurax::platform::MessageBoxAnswer::yes);
    });
  }
  void TearDown() override {
    nurax::platform::set_message_box_handler({});
    ::unsetenv("SSL_CERT_FILE");
  }

  // The reporter's exit status, the user's `act` run beside it. A window
  // that waits for the user and is still shown a good while after that is
  // closed (and named in left_open), so that a reporter waiting for more
  // fails the test instead of holding it.
  int Run(const std::string& serverUrl, const std::function<void(XUser&)>& act) {
    std::atomic<bool> finished{false};
    std::thread user([&] {
      XUser x;
      act(x);
      while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The progress window goes by itself when the upload ends.
        for (const char* title : {crash_error_title, crash_details_title}) {
          if (x.StaysShown(title, std::chrono::seconds(5), finished)) {
            left_open.emplace_back(title);
            x.Close();
          }
        }
      }
    });
    const std::optional<CrashReporterOptions> options = ParseCrashReporterArgs(
        {"reporter", "--folder", dir.path().string(), "--server", serverUrl, "--product", "Ostrel"});
    const int status = options ? RunCrashReporter(*options) : -1;
    finished = true;
    user.join();
    return status;
  }

  // The window's picture once it is drawn: the video system may show it
  // again, blank for a moment, after it was found.
  static std::vector<std::uint32_t> Drawn(XUser& x) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 100; ++i) {
      pixels = x.Picture(crash_dialog_width, crash_dialog_height);
      if (!pixels.empty() && At(pixels, {2, 2}) == window_face) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pixels;
  }

  // The picture once it differs from `before` (the window has been drawn
  // again), or as it stands after a while.
  static std::vector<std::uint32_t> Changed(XUser& x, const std::vector<std::uint32_t>& before) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 40; ++i) {
      pixels = x.Picture(crash_dialog_width, crash_dialog_height);
      if (pixels != before) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pixels;
  }

  // The drawn window's picture, kept beside the test program as a PPM to
  // look at.
  static std::vector<std::uint32_t> KeepPicture(XUser& x, const std::string& name) {
    std::vector<std::uint32_t> pixels = Drawn(x);
    std::ofstream out(std::filesystem::current_path() / ("crash_reporter_" + name + ".ppm"), std::ios::binary);
    out << "P6\n" << crash_dialog_width << ' ' << crash_dialog_height << "\n255\n";
    for (const std::uint32_t p : pixels)
      out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
    return pixels;
  }

  static std::uint32_t At(const std::vector<std::uint32_t>& pixels, Spot spot) {
    return pixels.at(static_cast<std::size_t>(spot.y * crash_dialog_width + spot.x));
  }
  // Whether any pixel of the rectangle is dark: text is drawn there.
  static bool Dark(const std::vector<std::uint32_t>& pixels, const Rect& rect) {
    for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
      for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x) {
        if ((At(pixels, {x, y}) & 0xFF) < 0x60) return true;
      }
    }
    return false;
  }

  const nurax::test::TempDir dir;
  const test::TestCertificate certificate;
  std::vector<std::string> asked;  // the message boxes' texts
  std::vector<std::string> left_open;
};

TEST_F(CrashReporterOnDisplay, SendReportLeadsOnToTheDetailsAndTheUpload) {
  test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, &certificate);
  bool typed = false;
  std::vector<std::uint32_t> first;
  const int status = Run(server.url("localhost"), [&](XUser& x) {
    if (!x.FindWindow(crash_error_title)) return;
    first = KeepPicture(x, "first_window");
    x.Click(send_report.x, send_report.y);
    if (!x.FindWindow(crash_details_title) || Drawn(x).empty()) return;
    x.Type("stuck on level 3");
    x.Key("BackSpace");
    x.Key("Return");
    x.Type("then it closed");
    x.Click(continue_button.x, continue_button.y);
    typed = true;
  });
  ASSERT_FALSE(first.empty()) << "no error window";
  // The header and the report are written, and the two buttons stand side by
  // side below the framed field, with the scroll bar at its right.
  EXPECT_TRUE(Dark(first, Rect(8, 8, 384, 84)));
  EXPECT_TRUE(Dark(first, Rect(9, 93, 364, 166)));
  EXPECT_EQ(At(first, {12, 250}), white);
  EXPECT_EQ(At(first, {12, 272}), button_face);
  EXPECT_EQ(At(first, {388, 272}), button_face);
  EXPECT_NE(At(first, {200, 280}), button_face);      // the gap between them
  EXPECT_TRUE(Dark(first, Rect(20, 270, 170, 20)));   // "Send Report"
  EXPECT_TRUE(Dark(first, Rect(210, 270, 170, 20)));  // "Close Now"
  ASSERT_TRUE(typed) << "no details window after Send Report";
  EXPECT_TRUE(left_open.empty()) << left_open.front();
  EXPECT_EQ(status, 0);
  // The first consent question names where the report goes.
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked[0].find("The report goes to localhost:" + std::to_string(server.port()) + "."), std::string::npos)
      << asked[0];
  EXPECT_NE(server.request().find("name=\"usertext\"\r\n\r\nstuck on level \r\nthen it closed\r\n--"),
            std::string::npos)
      << server.request();
}

TEST_F(CrashReporterOnDisplay, CloseNowOrTheCloseBoxEndsWithoutSending) {
  struct Case {
    const char* what;
    bool withServer;
    std::function<void(XUser&)> close;
  };
  const Case cases[] = {
      {"Close Now", true, [](XUser& x) { x.Click(close_now.x, close_now.y); }},
      {"the close box", true, [](XUser& x) { x.Close(); }},
      // Without a server "Close Now" alone spans the foot, where "Send
      // Report" would stand.
      {"Close Now alone", false, [](XUser& x) { x.Click(send_report.x, send_report.y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    bool found = false;
    std::vector<std::uint32_t> shown;
    left_open.clear();
    asked.clear();
    const int status = Run(c.withServer ? server.url() : "", [&](XUser& x) {
      found = x.FindWindow(crash_error_title);
      if (!found) return;
      shown = c.withServer ? Drawn(x) : KeepPicture(x, "first_window_without_server");
      c.close(x);
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(status, 0);
    // Nothing more is shown or asked, and nothing is sent.
    EXPECT_TRUE(left_open.empty()) << left_open.front();
    EXPECT_TRUE(asked.empty()) << asked.front();
    EXPECT_FALSE(server.connected());
    if (!c.withServer && !shown.empty()) {
      EXPECT_EQ(At(shown, {200, 270}), button_face);  // one button across
      EXPECT_TRUE(Dark(shown, Rect(150, 270, 100, 20)));
    }
  }
}

TEST_F(CrashReporterOnDisplay, TheScrollBarMovesTheReportALineAtATime) {
  std::vector<std::uint32_t> top;
  std::vector<std::uint32_t> down;
  std::vector<std::uint32_t> back;
  const int status = Run("", [&](XUser& x) {
    if (!x.FindWindow(crash_error_title)) return;
    top = Drawn(x);
    x.Click(scroll_down.x, scroll_down.y);
    down = Changed(x, top);
    x.Click(scroll_up.x, scroll_up.y);
    back = Changed(x, down);
    x.Click(close_now.x, close_now.y);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(left_open.empty()) << left_open.front();
  ASSERT_FALSE(top.empty());
  const auto field = [](const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint32_t> rows;
    for (int y = 93; y < 259; ++y) {
      for (int x = 9; x < 373; ++x) rows.push_back(At(pixels, {x, y}));
    }
    return rows;
  };
  EXPECT_NE(field(down), field(top));
  EXPECT_EQ(field(back), field(top));
  // The up arrow at the top does nothing.
  EXPECT_EQ(back, top);
}
// At logout the session asks every program to end: the reporter, a program
// of its own that the crashed game waits on, ends as "Close Now" does.
TEST_F(CrashReporterOnDisplay, ARequestToEndClosesTheReportAsCloseNowDoes) {
  const std::string reporter =
      (std::filesystem::path(nurax::platform::executable_path()).parent_path() / "crash_reporter").string();
  std::vector<std::string> args = {reporter, "--folder", dir.path().string(), "--server", "", "--product", "Ostrel"};
  // The video system's libraries leak at exit; this program's own
  // suppressions do not reach the reporter.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                "detect_leaks=0");
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  XUser x(child);
  const bool found = x.FindWindow(crash_error_title);
  ::kill(child, SIGTERM);
  // The bound only catches a reporter that goes on waiting.
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 1200 && ended == 0; ++i) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_TRUE(found) << "no error window";
  ASSERT_NE(ended, 0) << "the reporter did not end on SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(dir.read("crash.txt").empty());
}

}  // namespace
}  // namespace Lark
