#include "framework/debug/crash_reporter_windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/debug/crash_reporter.h"
#include "platform/message_box.h"
#include "platform/window/requires_display.h"
#include "testkit/http_test_server.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Lark {
namespace {

TEST(CrashReporterWindows, PleaseWaitGainsADotEachSecondAndStartsOverEveryTenth) {
  EXPECT_EQ(PleaseWaitText(0), "Please Wait");
  EXPECT_EQ(PleaseWaitText(1), "Please Wait .");
  EXPECT_EQ(PleaseWaitText(9), "Please Wait . . . . . . . . .");
  EXPECT_EQ(PleaseWaitText(10), "Please Wait");
  EXPECT_EQ(PleaseWaitText(23), "Please Wait . . .");
}

// A user at the X display: finds the shown window of a title, types into it
// and clicks in it through the XTest extension.
class XUser {
 public:
  // A window gone meanwhile fails the request, not the test program.
  XUser() : mDisplay(XOpenDisplay(nullptr)), mPreviousHandler(XSetErrorHandler(IgnoreError)) {}
  ~XUser() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    XSetErrorHandler(mPreviousHandler);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  // The window of the title once it has stayed shown for a moment (the
  // video system maps a new window twice), given the keyboard focus.
  bool FindWindow(const std::string& title) {
    int steady = 0;
    for (int i = 0; i < 400 && mDisplay != nullptr; ++i) {
      steady = Search(DefaultRootWindow(mDisplay), title) ? steady + 1 : 0;
      if (steady == 6) {
        XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        // The video system takes the focus a moment after the display.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return true;
      }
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
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

  bool Search(Window window, const std::string& title) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(mDisplay, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        XFetchName(mDisplay, window, &name) != 0 && name != nullptr) {
      // Only this process's window: another test's may share the display.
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
      owned = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data)) == ::getpid();
    }
    if (data != nullptr) XFree(data);
    return owned;
  }

  Display* mDisplay;
  XErrorHandler mPreviousHandler;
  Window mWindow = 0;
};

TEST(CrashReporterWindows, TheTextTypedIntoTheDetailsWindowIsUploaded) {
  // A display of its own: another test's new window on a shared one takes
  // the keyboard focus, and the typing goes there. It lives as long as the
  // process, since the video system stays connected to the display it
  // opened first, and it must be in place before that.
  static const nurax::test::PrivateXServer display;
  ASSERT_FALSE(display.display_name().empty()) << "no private X server";
  ::setenv("DISPLAY", display.display_name().c_str(), 1);
  NURAX_REQUIRE_DISPLAY();
  const nurax::test::TempDir dir;
  dir.write("crash.dmp", "nurax crash dump 1\nreason signal\nsignal 11 code 1 address 0x0\nthread 1\nend\n");
  const test::TestCertificate certificate;
  ::setenv("SSL_CERT_FILE", certificate.certificate_file().c_str(), 1);
  test::HttpTestServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, &certificate);
  // The boxes before and after the details window: yes to each.
  nurax::platform::set_message_box_handler(
      [](const nurax::platform::MessageBoxRequest&) { return std::optional(nurax::platform::MessageBoxAnswer::yes); });

  // The user, beside the reporter, which keeps this thread for its windows.
  bool typed = false;
  std::thread user([&typed] {
    XUser x;
    if (!x.FindWindow(crash_details_title)) return;
    x.Type("stuck on level 3");
    x.Key("BackSpace");
    x.Key("Return");
    x.Type("then it closed");
    x.Click(8 + 94, 268 + 12);  // Continue
    typed = true;
  });
  const std::optional<CrashReporterOptions> options = ParseCrashReporterArgs(
      {"reporter", "--folder", dir.path().string(), "--server", server.url("localhost"), "--product", "Ostrel"});
  ASSERT_TRUE(options);
  const int status = RunCrashReporter(*options);
  user.join();
  nurax::platform::set_message_box_handler({});
  ::unsetenv("SSL_CERT_FILE");
  ASSERT_TRUE(typed) << "no details window";
  EXPECT_EQ(status, 0);
  EXPECT_NE(server.request().find("name=\"usertext\"\r\n\r\nstuck on level \r\nthen it closed\r\n--"),
            std::string::npos)
      << server.request();
}

}  // namespace
}  // namespace Lark
