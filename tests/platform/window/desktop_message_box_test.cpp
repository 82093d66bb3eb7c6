// The program's boxes while its other threads run, as its resource threads
// do from the start: no box may come from a forked child that runs library
// code, which blocks for good on a lock (the allocator's, Xlib's) another
// thread held at the fork.
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "platform/termination_request.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/pixel_window.h"
#include "platform/window/private_display.h"
#include "testkit/fake_window_manager.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

using A = MessageBoxAnswer;

// Every fork of the process, whoever makes it (posix_spawn's child, which
// only execs, runs no fork handlers).
std::atomic<int> g_forks{0};

void count_forks() {
  static const bool registered = [] { return ::pthread_atfork([] { ++g_forks; }, nullptr, nullptr) == 0; }();
  ASSERT_TRUE(registered);
}

// The processes whose parent is this one.
std::set<pid_t> children() {
  std::set<pid_t> found;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc.get())) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) found.insert(pid);
  }
  return found;
}

// Threads that allocate without pause, as loading threads do.
class BusyThreads {
 public:
  BusyThreads() {
    for (int i = 0; i < 5; ++i) {
      threads_.emplace_back([this] {
        while (!stop_.load()) {
          std::vector<std::string> pieces(64, std::string(200, 'x'));
          pieces.clear();
        }
      });
    }
  }
  ~BusyThreads() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  BusyThreads(const BusyThreads&) = delete;
  BusyThreads& operator=(const BusyThreads&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The boxes as the program installs them: the desktop's, then a fallback
// (the program draws its own there), on a display without a window manager
// until the test starts one.
class DesktopMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    NURAX_USE_PRIVATE_DISPLAY();
    count_forks();
    install_desktop_message_box();
    // Nothing else of the system's is found there (set once the X server
    // runs).
    path = std::make_unique<test::ScopedEnv>("PATH", folder / "bin");
  }
  void TearDown() override {
    set_display_message_box(nullptr);
    set_fallback_message_box(nullptr);
  }

  void StartWindowManager() {
    manager = std::make_unique<test::FakeWindowManager>(test::private_display_name());
    ASSERT_TRUE(manager->running());
  }

  // A zenity in PATH that runs `body` in the test's folder, its arguments
  // noted one a line.
  void InstallZenity(const std::string& body) {
    folder.write("bin/zenity", "#!/bin/sh\ncd '" + folder.path().string() +
                                   "' || exit 255\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args\n" + body +
                                   "\n");
    ::chmod((folder / "bin/zenity").c_str(), 0755);
  }

  test::TempDir folder;
  std::unique_ptr<test::ScopedEnv> path;
  std::unique_ptr<test::FakeWindowManager> manager;
};

TEST_F(DesktopMessageBox, ZenityAnswersWithoutAForkBesideRunningThreads) {
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  std::filesystem::create_directories(folder / "bin");
  int fallbacks = 0;
  set_fallback_message_box([&fallbacks](const MessageBoxRequest&) {
    ++fallbacks;
    return std::optional(A::retry);
  });
  const MessageBoxRequest request{"Save", "Save the game?", MessageBoxButtons::yes_no_cancel, 1,
                                  MessageBoxIcon::question};
  struct Case {
    const char* what;
    std::optional<std::string> zenity;  // its script, none where it is not installed
    A answer;
    int fallbacks;
  };
  const Case cases[] = {
      {"a button", "printf 'No\\n'; exit 1", A::no, 0},
      {"the first button", "echo Yes; exit 1", A::yes, 0},
      {"closed without a button", "exit 1", A::cancel, 0},
      // A program it started keeps its output open after it.
      {"a helper stays", "/bin/sleep 60 2>/dev/null &\necho $! >> helpers\necho No; exit 1", A::no, 0},
      {"zenity could not show it", "exit 255", A::retry, 1},
      {"no zenity", std::nullopt, A::retry, 1},
  };
  const std::set<pid_t> before = children();
  const BusyThreads busy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "bin/zenity");
    if (c.zenity) InstallZenity(*c.zenity);
    fallbacks = 0;
    const int forks = g_forks.load();
    EXPECT_EQ(MessageBoxA(nullptr, "Save the game?", "Save", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2),
              static_cast<int>(c.answer));
    EXPECT_EQ(show_message_box(request), c.answer);
    EXPECT_EQ(fallbacks, 2 * c.fallbacks);
    // The box did not wait for the helpers, which are ended here.
    std::istringstream helpers(folder.read("helpers"));
    for (pid_t helper = 0; helpers >> helper;) {
      EXPECT_EQ(::kill(helper, SIGKILL), 0);
    }
    std::filesystem::remove(folder / "helpers");
    EXPECT_EQ(g_forks.load(), forks);
    EXPECT_EQ(children(), before);
  }
  // The box as the desktop draws it: the text as it is, the buttons left to right.
  EXPECT_EQ(folder.read("args"),
            "--question\n--switch\n--no-markup\n--icon-name\ndialog-question\n--title\nSave\n--text\n"
            "Save the game?\n--extra-button\nYes\n--extra-button\nNo\n--extra-button\nCancel\n");
}

// zenity's window is another program's: without a window manager to hand
// it the keyboard, keys meant for it go to the game behind it. There the
// program's own box, which takes the keyboard as it shows, comes first, and
// zenity only where that box cannot show. A manager that crashed left the
// root window naming a window that has gone: none runs.
TEST_F(DesktopMessageBox, ZenityShowsFirstOnlyWhereAWindowManagerRuns) {
  std::filesystem::create_directories(folder / "bin");
  InstallZenity("echo zenity >> shown\necho No; exit 1");
  bool own_box_shows = true;
  set_fallback_message_box([this, &own_box_shows](const MessageBoxRequest&) -> std::optional<A> {
    std::ofstream(folder / "shown", std::ios::app) << "own\n";
    return own_box_shows ? std::optional(A::yes) : std::nullopt;
  });
  enum class Manager { none, running, crashed };
  struct Case {
    const char* what;
    Manager manager;
    bool own_box_shows;
    const char* shown;  // the boxes tried, in order
    A answer;
  };
  const Case cases[] = {
      {"no window manager", Manager::none, true, "own\n", A::yes},
      {"no window manager, the own box cannot show", Manager::none, false, "own\nzenity\n", A::no},
      {"a window manager", Manager::running, true, "zenity\n", A::no},
      {"a crashed window manager", Manager::crashed, true, "own\n", A::yes},
  };
  const MessageBoxRequest request{"Quit", "Quit the game?", MessageBoxButtons::yes_no};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.manager == Manager::running) ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    if (c.manager == Manager::crashed) manager->crash();
    own_box_shows = c.own_box_shows;
    std::filesystem::remove(folder / "shown");
    EXPECT_EQ(show_message_box(request), c.answer);
    EXPECT_EQ(folder.read("shown"), c.shown);
  }
}

// The longest texts the game shows, as it words them: zenity gets them
// whole, and neither --no-wrap (the box as wide as the text's one line,
// 2,100 pixels, its button off the screen) nor --width (only the text's
// least width: the box grows to the whole line, as wide as the screen).
// zenity then wraps the text at its own line length and keeps the box
// within the screen.
TEST_F(DesktopMessageBox, ZenityWrapsTheLongestTextsToFitTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  InstallZenity("exit 1");
  const std::string saves = "/home/player-with-a-long-name/.local/share/Tavrisk/Ostrel/tavrisk/saves/";
  std::string not_locked =
      "Your progress is not saved this time: another user could change what the game keeps for you.";
  for (const char* folder_name : {".local/share/Tavrisk/Ostrel", ".local/share/Tavrisk", ".config/Tavrisk/Ostrel",
                                  ".config/Tavrisk", ".local/share", ".config"}) {
    const std::string path = "'/home/player-with-a-long-name/" + std::string(folder_name) + "'";
    not_locked += " The folder " + path + " can be changed by every user; to put it right: chmod go-w " + path + ".";
  }
  not_locked += " Then start the game again.";
  const struct {
    const char* title;
    std::string text;
  } texts[] = {
      {"Players not read", "The saved players could not all be read from '" + saves +
                               "profiles.dat': those that could be read are kept, and the file itself is kept as a "
                               "copy, '" +
                               saves + "profiles.dat.damaged'."},
      {"Game not locked", not_locked},
  };
  for (const auto& [title, text] : texts) {
    SCOPED_TRACE(title);
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), title, MB_OK | MB_ICONWARNING), IDOK);
    std::vector<std::string> arguments;
    std::istringstream lines(folder.read("args"));
    for (std::string line; std::getline(lines, line);) arguments.push_back(line);
    const auto given = [&arguments](const std::string& argument) {
      return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
    };
    EXPECT_TRUE(given(text));
    EXPECT_TRUE(given("--title") && given(title));
    for (const char* option : {"--no-wrap", "--width", "--height"}) {
      EXPECT_FALSE(std::any_of(arguments.begin(), arguments.end(), [option](const std::string& argument) {
        return argument.starts_with(option);
      })) << option;
    }
  }
}

// At logout the session asks every program to end: the box, the desktop's
// or the program's own, ends as with its default answer, and leaves no
// process behind.
TEST_F(DesktopMessageBox, ARequestToEndEndsEitherBoxWithItsDefaultAnswer) {
  ASSERT_TRUE(install_termination_handler());
  ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  std::filesystem::create_directories(folder / "bin");
  bool own_box_shown = false;
  // The program's own box: a window of this process, which ends on the
  // request as its box does.
  set_fallback_message_box([&own_box_shown](const MessageBoxRequest& request) -> std::optional<A> {
    const std::unique_ptr<PixelWindow> window = PixelWindow::open(request.title, 200, 100);
    if (!window) return std::nullopt;
    own_box_shown = true;
    window->present();
    if (window->wait().kind != PixelWindowEvent::Kind::end) return std::nullopt;
    return default_answer(request);
  });
  const MessageBoxRequest request{"Quit", "Quit the game?", MessageBoxButtons::yes_no, 1};
  const std::set<pid_t> before = children();
  const BusyThreads busy;
  const int forks = g_forks.load();

  // zenity notes that it shows, then waits for an answer that never comes.
  InstallZenity(": > '" + folder / "shown" + "'\nexec /bin/sleep 600");
  std::thread logout([this] {
    while (!std::filesystem::exists(folder / "shown")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(::getpid(), SIGTERM);
  });
  EXPECT_EQ(show_message_box(request), A::no);
  logout.join();
  forget_termination_requests_for_test();
  EXPECT_FALSE(own_box_shown);

  std::filesystem::remove(folder / "bin/zenity");
  ::kill(::getpid(), SIGTERM);
  EXPECT_EQ(show_message_box(request), A::no);
  forget_termination_requests_for_test();
  EXPECT_TRUE(own_box_shown);

  EXPECT_EQ(g_forks.load(), forks);
  EXPECT_EQ(children(), before);
}

}  // namespace
}  // namespace nurax::platform
