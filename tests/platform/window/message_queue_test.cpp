/*
 * Drives the message queue through its Win32-style calls and checks what comes out, in which order
 * and how often: posted messages, timers, painting, quitting and a broadcast from a second
 * process. The window procedure appends each message it gets to the global g_seen before the
 * default handling runs. Tests clear that record just before the part they examine, then either
 * pump the queue or send directly and compare.
 */
#include "platform/window/message_queue.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

// Global because a window procedure is a plain function with no place for a test's own data.
std::vector<MSG> g_seen;

LRESULT recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  g_seen.push_back(MSG{window, message, wparam, lparam, 0, {}});
  return DefWindowProcW(window, message, wparam, lparam);
}

// Message-only windows (size 0) need no display.
class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      WNDCLASSW window_class;
      window_class.lpfnWndProc = recording_procedure;
      window_class.lpszClassName = L"QueueTest";
      return RegisterClassW(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
    // Cleared before the window is created, so that the messages of the creation itself stay in
    // the record.
    g_seen.clear();
    window_ = CreateWindowExW(0, L"QueueTest", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    MSG msg;
    // Empties the queue without dispatching, so that leftovers such as an unread quit do not reach
    // the next test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Dispatches everything waiting.
  void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  HWND window_ = nullptr;
};

TEST_F(MessageQueueTest, CreationSendsCreateAndPostedMessagesArriveInOrder) {
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, WM_CREATE);
  g_seen.clear();
  PostMessageW(window_, WM_USER + 1, 1, 2);
  PostMessageW(window_, WM_USER + 2, 3, 4);
  MSG msg;
  // PM_NOREMOVE leaves the message where it is, so the pump below still delivers both in the order
  // they were posted.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));  // a filter skips ahead
  EXPECT_EQ(msg.wParam, 3u);
  pump();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, WM_USER + 1);
  EXPECT_EQ(g_seen[0].lParam, 2);
  EXPECT_EQ(g_seen[1].message, WM_USER + 2);
}

TEST_F(MessageQueueTest, PostingFromAnotherThreadIsSafe) {
  std::thread poster([this] {
    for (int i = 0; i < 100; ++i) PostMessageW(window_, WM_USER, static_cast<WPARAM>(i), 0);
  });
  // All 100 messages are queued before the first is read, and only this thread touches g_seen. The
  // last wParam, 99, shows that the order was kept.
  poster.join();
  g_seen.clear();
  pump();
  ASSERT_EQ(g_seen.size(), 100u);
  EXPECT_EQ(g_seen[99].wParam, 99u);
}

WNDPROC g_old_procedure = nullptr;
// Swallows WM_CLOSE and hands the rest to the procedure it replaced.
LRESULT refusing_close(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;  // refused
  return CallWindowProcW(g_old_procedure, window, message, wparam, lparam);
}

TEST_F(MessageQueueTest, SubclassingAndDefaultCloseHandling) {
  SetWindowLongW(window_, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongW(window_, GWL_USERDATA), 1234);
  g_old_procedure =
      reinterpret_cast<WNDPROC>(SetWindowLongW(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&refusing_close)));
  EXPECT_EQ(g_old_procedure, &recording_procedure);

  SendMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window_));  // the subclass refused the close
  // The recording procedure has to be back in place, or the close below would be refused as well.
  SetWindowLongW(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_old_procedure));

  // Alt+F4 on the default path becomes a close request, which destroys.
  g_seen.clear();
  SendMessageW(window_, WM_SYSKEYDOWN, 0x73, KF_ALTDOWN_BIT);
  EXPECT_FALSE(IsWindow(window_));
  std::vector<UINT> numbers;
  for (const MSG& m : g_seen) numbers.push_back(m.message);
  // There is no pump in between: the whole chain from the key to the destruction runs inside the
  // one SendMessageW call, each step sent by the default handling of the one before.
  EXPECT_EQ(numbers, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));  // a destroyed window takes nothing
}

TEST_F(MessageQueueTest, TimerMessagesDoNotPileUp) {
  constexpr auto period = std::chrono::milliseconds(10);
  ASSERT_EQ(SetTimer(window_, 100, static_cast<UINT>(period.count()), nullptr), 100u);
  // Ten periods of 10 ms go by, yet the drain should find a single WM_TIMER and not ten.
  std::this_thread::sleep_for(period * 10);  // many periods pass without a peek
  g_seen.clear();
  MSG msg;
  int timers = 0;
  // Taken before the drain so that a second timer message is accepted only if the drain itself
  // lasted a full period.
  const auto drain_start = std::chrono::steady_clock::now();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER && msg.wParam == 100) ++timers;
  }
  // A busy machine may hold the draining past a period: the timer is due once more then.
  const bool drained_slowly = std::chrono::steady_clock::now() - drain_start >= period;
  EXPECT_TRUE(timers == 1 || (drained_slowly && timers == 2)) << timers;
  EXPECT_TRUE(KillTimer(window_, 100));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(MessageQueueTest, PaintIsOfferedUntilValidatedAndQuitComesLast) {
  // Asked for in the order paint, quit, post, but received as post, quit, paint: posted messages
  // go first, and the paint waits until nothing else is left.
  InvalidateRect(window_, nullptr, FALSE);
  PostQuitMessage(3);
  PostMessageW(window_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageW(&msg);  // the default handling validates
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, ASecondInstanceBroadcastReachesTheFirst) {
  const UINT notify = RegisterWindowMessageW(L"QueueTestNotify");
  EXPECT_GE(notify, WM_REGISTERED_FIRST);
  // The same name gives the same number, which is how two processes agree on a message.
  EXPECT_EQ(RegisterWindowMessageW(L"QueueTestNotify"), notify);
  // Must come before the fork, or the child could broadcast while nobody listens yet.
  listen_to_other_instances(notify);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second copy registers the same name and broadcasts it.
    const UINT its_number = RegisterWindowMessageW(L"QueueTestNotify");
    // _exit skips the exit handlers and static destructors that the child inherited from the test
    // process. The exit code tells the parent whether the post succeeded.
    _exit(PostMessageW(HWND_BROADCAST, its_number, 5, 6) ? 0 : 1);
  }
  int status = 0;
  // Proves only that the child sent the broadcast; it may still be on its way, so the loop below
  // polls for it.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  MSG msg;
  bool received = false;
  // The limit only bounds a hang: a busy machine may be slow to deliver it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!received && std::chrono::steady_clock::now() < deadline) {
    // The filter on window_ also checks that the broadcast arrives addressed to a window of this
    // process.
    while (PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) {
      if (msg.message == notify && msg.wParam == 5 && msg.lParam == 6) received = true;
    }
    if (!received) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(received);
}

}  // namespace
}  // namespace nurax::platform
