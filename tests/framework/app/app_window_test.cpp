/*
 * Runs the application with real windows and checks its start, its loop, mode switches, deferred
 * messages and what a second copy does. A typical test makes a TestApp, calls Init, then either
 * sends window messages and drains them with ProcessDeferredMessages, or lets Start run until a
 * posted WM_CLOSE ends it. Init comes first because it makes the window those messages go to.
 * Tests with several copies run the later one in a child process, which shares the fixture's
 * folders and meets the first copy at a lock named after the product.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_test_support.h"
#include "pak/pak_builder.h"
#include "pak/pak_functions.h"
#include "pak/pak_test_support.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/direct3d.h"
#include "platform/registry/registry.h"
#include "platform/thread.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace Lark {
namespace {

using namespace nurax::platform;
using test::AppWindowTest;
using test::TestApp;

// A Direct3D device on the main window that fills rectangles and keeps the
// last presented frame.
class DeviceRenderer : public AppRenderer {
 public:
  DeviceRenderer() = default;
  // Also covers a Cleanup that already ran: it nulls both pointers, so a second call releases
  // nothing.
  ~DeviceRenderer() override { Cleanup(); }
  // A copy would hold the same raw interface pointers and release them a second time.
  DeviceRenderer(const DeviceRenderer&) = delete;
  DeviceRenderer& operator=(const DeviceRenderer&) = delete;

  bool Init(HWND window, bool windowed) override {
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (mDirect3D == nullptr) return false;
    RECT client;
    GetClientRect(window, &client);
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = static_cast<UINT>(client.right);
    parameters.BackBufferHeight = static_cast<UINT>(client.bottom);
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.hDeviceWindow = window;
    parameters.Windowed = windowed ? TRUE : FALSE;
    // Present does not wait for the display's refresh, so the test clock alone paces the loop.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // When this fails, mDirect3D stays set and is released by Cleanup.
    if (mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                &mDevice) != D3D_OK) {
      return false;
    }
    mWidth = client.right;  // the picture fills the window
    mHeight = client.bottom;
    mDisplayWidth = client.right;
    mDisplayHeight = client.bottom;
    mPresentationRect = Rect(0, 0, client.right, client.bottom);
    return true;
  }
  void Cleanup() override {
    // The device goes before the Direct3D object that made it.
    if (mDevice != nullptr) mDevice->Release();
    if (mDirect3D != nullptr) mDirect3D->Release();
    mDevice = nullptr;
    mDirect3D = nullptr;
  }
  bool Redraw() override {
    // The count and the kept frame change only after a successful present, so mPresents can be
    // compared with the application's own draw count.
    if (mDevice->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK) return false;
    ++mPresents;
    ReadFrame();
    return true;
  }

  // Clear with one rectangle serves as a solid fill, so no vertices or shaders are needed. Right
  // and bottom are exclusive; depth and stencil values are ignored because only the target is
  // cleared.
  void Fill(int left, int top, int right, int bottom, D3DCOLOR color) {
    const D3DRECT rect{left, top, right, bottom};
    mDevice->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
  }
  // Needs an earlier Redraw and a point inside the window, as nothing is checked here. With a
  // width of 800, Pixel(100, 50) reads entry 50 * 800 + 100 = 40100. The mask drops the unused top
  // byte of X8R8G8B8, so a fill of 0xFF20C040 reads back as 0x20C040.
  std::uint32_t Pixel(int x, int y) const { return mFrame[static_cast<std::size_t>(y * mDisplayWidth + x)] & 0xFFFFFF; }

  int mPresents = 0;

 private:
  // The back buffer lives in video memory and was not made lockable, so it is first copied to a
  // surface in system memory. GetRenderTargetData demands that both have the same size and format,
  // hence the values taken from desc.
  void ReadFrame() {
    IDirect3DSurface9* target = nullptr;
    mDevice->GetRenderTarget(0, &target);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    mDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    mDevice->GetRenderTargetData(target, copy);
    D3DLOCKED_RECT locked;
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    mFrame.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    // Row by row, because Pitch may be larger than the 4 bytes per pixel of a row (3200 bytes at a
    // width of 800). mFrame is packed without such gaps, which Pixel relies on.
    for (UINT y = 0; y < desc.Height; ++y) {
      std::memcpy(&mFrame[static_cast<std::size_t>(y) * desc.Width],
                  static_cast<const std::uint8_t*>(locked.pBits) + y * static_cast<std::size_t>(locked.Pitch),
                  desc.Width * 4);
    }
    copy->UnlockRect();
    // Both references belong to this function: creating the copy gave one, and GetRenderTarget
    // added one to the target. Kept, they would pile up with each frame.
    copy->Release();
    target->Release();
  }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  std::vector<std::uint32_t> mFrame;
};

// Reads the InProgress value straight from the registry, under the mRegKey that TestApp sets. A
// missing key or value gives nullopt, so it cannot pass for a stored 0.
std::optional<std::int32_t> StoredInProgress() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tavrisk\\LarkTest", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  std::uint32_t type = 0;
  std::uint32_t size = sizeof value;
  const bool read = RegQueryValueExA(key, "InProgress", nullptr, &type, reinterpret_cast<std::uint8_t*>(&value),
                                     &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read ? std::optional<std::int32_t>(value) : std::nullopt;
}

TEST_F(AppWindowTest, TheLoopUpdatesAndPresentsUntilClosed) {
  auto owned = std::make_unique<DeviceRenderer>();
  // The test's own way to the renderer once the application owns it; app.mRenderer is null here
  // because the renderer is not a FakeRenderer.
  DeviceRenderer& device = *owned;
  TestApp app(std::move(owned));
  app.Init();
  ASSERT_TRUE(app.mInitialized);
  RECT client;
  ASSERT_TRUE(GetClientRect(app.mHWnd, &client));
  EXPECT_EQ(client, (RECT{0, 0, 800, 600}));
  EXPECT_TRUE(app.mWindowIsWindowed);

  std::optional<std::int32_t> inProgressWhileRunning;
  app.mWidgets.mOnDraw = [&] {
    device.Fill(0, 0, 800, 600, 0xFF000000);
    device.Fill(100, 50, 300, 150, 0xFF20C040);
  };
  app.mWidgets.mOnUpdate = [&] {
    if (app.mUpdateCount == 50) inProgressWhileRunning = StoredInProgress();
    // Posted, not sent, so the close waits in the queue until the running update is over. No
    // update may follow it, which is why the count must end at exactly 100.
    if (app.mUpdateCount == 100) PostMessageW(app.mHWnd, WM_CLOSE, 0, 0);
  };
  const std::uint32_t start = app.mTestClock.mNow;
  app.Start();
  EXPECT_EQ(app.mUpdateCount, 100);
  // The bound leaves room for a first update without a wait: 99 gaps of 10 ms make 990.
  EXPECT_GE(app.mTestClock.mNow - start, 990u);  // 100 updates of 10 ms
  EXPECT_GE(device.mPresents, 100);
  EXPECT_EQ(device.mPresents, app.mDrawCount);
  // The green fill covers columns 100 to 299 and rows 50 to 149. Two points are its first and last
  // corners; the other three lie just past the right, left and bottom edges and must still be
  // black.
  EXPECT_EQ(device.Pixel(100, 50), 0x20C040u);
  EXPECT_EQ(device.Pixel(299, 149), 0x20C040u);
  EXPECT_EQ(device.Pixel(300, 150), 0u);
  EXPECT_EQ(device.Pixel(99, 100), 0u);
  EXPECT_EQ(device.Pixel(200, 150), 0u);
  EXPECT_EQ(inProgressWhileRunning, 1);
  EXPECT_EQ(StoredInProgress(), 0);
  EXPECT_TRUE(app.mShutdown);
}

// A device that notes, from the cursor thread, whether that thread has the
// project's alternate signal stack (1) or not (-1); the sanitizers give
// threads smaller ones of their own.
class CursorStackRenderer : public AppRenderer {
 public:
  bool Init(HWND window, bool /*windowed*/) override {
    RECT client;
    GetClientRect(window, &client);
    mWidth = 800;
    mHeight = 600;
    mDisplayWidth = client.right;
    mDisplayHeight = client.bottom;
    mPresentationRect = Rect(0, 0, client.right, client.bottom);
    return true;
  }
  bool Redraw() override { return true; }
  // Called on the cursor thread, which matters because sigaltstack reports on the calling thread.
  // With a null first argument it changes nothing and only fills in the current state; SS_DISABLE
  // means the thread has no alternate stack.
  void SetCursorPos(int /*x*/, int /*y*/) override {
    stack_t stack{};
    const bool ours = sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0 &&
                      stack.ss_size == AlternateSignalStack::size;
    const int seen = ours ? 1 : -1;
    int unseen = 0;
    // Succeeds only while the value is still 0, so the first answer stays and later calls cannot
    // overwrite it.
    mAlternateStack.compare_exchange_strong(unseen, seen);
  }

  // Written by the cursor thread and read by the test's, hence atomic; 0 means not yet noted.
  std::atomic<int> mAlternateStack{0};
};

TEST_F(AppWindowTest, TheCursorThreadRunsWithAnAlternateSignalStack) {
  auto owned = std::make_unique<CursorStackRenderer>();
  CursorStackRenderer& renderer = *owned;
  TestApp app(std::move(owned));
  app.Init();
  ASSERT_TRUE(app.mInitialized);
  // Real time, since the cursor thread does not follow the test clock. If that thread never
  // reports, the loop is closed after a minute and the last check fails on the 0 instead of
  // hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool closing = false;
  app.mWidgets.mOnUpdate = [&] {
    if (closing || (renderer.mAlternateStack.load() == 0 && std::chrono::steady_clock::now() < deadline)) return;
    // Keeps later updates from posting a second close.
    closing = true;
    PostMessageW(app.mHWnd, WM_CLOSE, 0, 0);
  };
  app.Start();
  EXPECT_EQ(renderer.mAlternateStack.load(), 1);
}

TEST_F(AppWindowTest, AltEnterMakesTheWindowAgainInTheOtherMode) {
  TestApp app;
  app.Init();
  // Kept because the switch replaces app.mHWnd; the old handle is needed to show that the first
  // window is gone.
  const HWND windowed = app.mHWnd;
  app.Send(WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_BIT);
  app.ProcessDeferredMessages(false);
  EXPECT_FALSE(IsWindow(windowed));
  EXPECT_FALSE(app.mWindowIsWindowed);
  EXPECT_TRUE(is_full_screen(app.mHWnd));
  app.Send(WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_BIT);
  app.ProcessDeferredMessages(false);
  EXPECT_TRUE(app.mWindowIsWindowed);
  EXPECT_FALSE(is_full_screen(app.mHWnd));
  // One start for Init and one for each of the two switches.
  EXPECT_EQ(app.mRenderer->mStartModes, (std::vector<bool>{true, false, true}));
  // The system gets neither Alt+Enter nor its character.
  EXPECT_EQ(app.Send(WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_BIT), 0);
  EXPECT_EQ(app.Send(WM_SYSCHAR, '\r', KF_ALTDOWN_BIT), 0);
}

TEST_F(AppWindowTest, ADeviceThatFailsIsTriedInTheOtherModeAtOnce) {
  TestApp app;
  // Refuses windowed starts only, so the attempt in full screen succeeds.
  app.mRenderer->mStarts = [](bool windowed) { return !windowed; };
  app.Init();
  EXPECT_TRUE(app.mInitialized);
  EXPECT_FALSE(app.mShutdown);
  EXPECT_EQ(app.mRenderer->mStartModes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(is_full_screen(app.mHWnd));
  EXPECT_TRUE(mBoxes.empty());
  // The forced mode stays.
  app.Send(WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_BIT);
  app.ProcessDeferredMessages(false);
  // Still the two starts from Init: the key press caused no further attempt.
  EXPECT_EQ(app.mRenderer->mStartModes.size(), 2u);
}

TEST_F(AppWindowTest, WithoutADeviceTheUserIsToldOnceAndTheProgramEnds) {
  TestApp app;
  app.mRenderer->mStarts = [](bool) { return false; };
  app.Init();
  EXPECT_TRUE(app.mShutdown);
  EXPECT_FALSE(app.mInitialized);
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].text, "This application requires 3D Acceleration to run.");
  EXPECT_EQ(mBoxes[0].title, "You need 3D Acceleration");
  EXPECT_EQ(mBoxes[0].icon, MessageBoxIcon::error);
  // Start must come back by itself after the failed Init, without a single update.
  app.Start();
  EXPECT_EQ(app.mUpdateCount, 0);
  // Drawing without a device presents nothing.
  app.DrawDirtyStuff();
  EXPECT_EQ(app.mRenderer->mPresents, 0);
}

TEST_F(AppWindowTest, QueuedMessagesMergeAndNothingFollowsAClose) {
  TestApp app;
  app.Init();
  // Drops whatever opening the window has queued, so the list below holds this test's messages
  // alone.
  app.mDeferredMessages.clear();
  for (int i = 0; i < 3; ++i) app.Send(WM_TIMER, frame_timer_id);
  app.Send(WM_SYSCOLORCHANGE);
  app.Send(WM_TIMER, frame_timer_id);
  app.Send(WM_DISPLAYCHANGE);
  app.Send(WM_CHAR, 'a');
  EXPECT_EQ(app.Send(WM_CLOSE), 0);
  EXPECT_TRUE(IsWindow(app.mHWnd));  // closing is the loop's business
  EXPECT_EQ(app.mCloseRequests, 1);
  app.Send(WM_CHAR, 'b');
  app.Send(WM_KEYDOWN, 'B');
  // Ten messages leave five entries. The first three timers become one, but the timer after the
  // colour change keeps its own place, as merging it would change the order. The display change
  // adds no entry, and the two keys sent after the close are dropped.
  std::vector<UINT> queued;
  for (const DeferredMessage& message : app.mDeferredMessages) queued.push_back(message.mMessage);
  EXPECT_EQ(queued, (std::vector<UINT>{WM_TIMER, WM_SYSCOLORCHANGE, WM_TIMER, WM_CHAR, WM_CLOSE}));
  EXPECT_FALSE(app.ProcessDeferredMessages(false));
  EXPECT_TRUE(app.mShutdown);
  EXPECT_EQ(app.mWidgets.mEvents, std::vector<std::string>{"char 97"});
}

TEST_F(AppWindowTest, WhileABoxIsOpenInputIsNotQueuedButACloseIs) {
  TestApp app;
  app.Init();
  app.mDeferredMessages.clear();
  // Set by hand in place of a real box. Input meant for the box must not reach the game later,
  // whereas a close request must not get lost.
  app.mPopupOpen = true;
  app.Send(WM_CHAR, 'a');
  app.Send(WM_CLOSE);
  EXPECT_TRUE(IsWindow(app.mHWnd));
  ASSERT_EQ(app.mDeferredMessages.size(), 1u);
  EXPECT_EQ(app.mDeferredMessages.front().mMessage, WM_CLOSE);
}

TEST_F(AppWindowTest, InputReachesTheWidgetsBetweenUpdates) {
  TestApp app;
  app.Init();
  app.mDeferredMessages.clear();
  // A button message yields a move to its position first, so the widgets know the place before the
  // press. The last number of a press tells button and clicks: 1 or 2 for left, -1 or -2 for
  // right, 3 for middle. The wheel's delta sits in the high word and is counted in notches of 120,
  // so -240 gives -2 and 100 gives 0.
  const struct {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::vector<std::string> events;
  } cases[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), {"move 10,20"}},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(11, 21), {"move 11,21", "press 11,21 1"}},
      {WM_LBUTTONUP, 0, MAKELPARAM(11, 21), {"move 11,21", "release 11,21 1"}},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(11, 21), {"move 11,21", "press 11,21 2"}},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6), {"move 5,6", "press 5,6 -1"}},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(5, 6), {"move 5,6", "press 5,6 -2"}},
      {WM_RBUTTONUP, 0, MAKELPARAM(5, 6), {"move 5,6", "release 5,6 -1"}},
      {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(7, 8), {"move 7,8", "press 7,8 3"}},
      {WM_MBUTTONUP, 0, MAKELPARAM(7, 8), {"move 7,8", "release 7,8 3"}},
      {WM_MOUSEMOVE, 0, MAKELPARAM(900, -5), {"move 799,0"}},  // kept inside the picture
      {WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, -240)), 0, {"wheel -2"}},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, 100)), 0, {"wheel 0"}},
      {WM_KEYDOWN, 'A', 0, {"down 65"}},
      {WM_KEYUP, 'A', KF_UP_BIT, {"up 65"}},
      {WM_CHAR, 0x44F, 0, {"char 1103"}},
  };
  for (const auto& c : cases) {
    app.mWidgets.mEvents.clear();
    app.Send(c.message, c.wparam, c.lparam);
    // Between sending and draining nothing may have arrived: input waits in the queue so that it
    // cannot change widgets in the middle of an update.
    EXPECT_TRUE(app.mWidgets.mEvents.empty()) << "handled at once: " << c.message;
    app.ProcessDeferredMessages(false);
    EXPECT_EQ(app.mWidgets.mEvents, c.events) << c.message;
  }
}

TEST_F(AppWindowTest, LosingTheFocusMutesUntilItComesBack) {
  struct Sound : AppSoundManager {
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    std::vector<double> mVolumes;
  };
  auto owned = std::make_unique<Sound>();
  Sound& sound = *owned;
  TestApp app;
  app.SetSoundManager(std::move(owned));
  app.Init();
  // Init may set the volume as well; only the changes caused by the focus count here.
  sound.mVolumes.clear();
  app.Send(WM_ACTIVATEAPP, FALSE);
  app.ProcessDeferredMessages(false);
  EXPECT_FALSE(app.mHasFocus);
  EXPECT_TRUE(app.IsMuted());
  app.Send(WM_ACTIVATEAPP, TRUE);
  app.ProcessDeferredMessages(false);
  EXPECT_TRUE(app.mHasFocus);
  EXPECT_FALSE(app.IsMuted());
  // Exactly two entries: silence when the focus goes, the former volume when it returns, and
  // nothing set twice.
  EXPECT_EQ(sound.mVolumes, (std::vector<double>{0, 0.85}));
  EXPECT_EQ(app.mFocusHooks, "-+");
  EXPECT_EQ(app.mWidgets.mEvents, (std::vector<std::string>{"lost focus", "got focus"}));
}

// Gives the loop a few passes to handle queued messages. The limit lets it return while the
// application goes on running, which the resting mouse check needs.
void Pump(TestApp& app) {
  for (int i = 0; i < 10 && !app.mShutdown; ++i) {
    bool updated = false;
    app.UpdateAppStep(updated);
  }
}

TEST_F(AppWindowTest, AScreenSaverEndsOnAKeyOrOnRealMouseMoves) {
  for (const bool byKey : {true, false}) {
    TestApp app;
    app.SetCommandLineArgs({"ostrel", "-screensaver"});
    app.Init();
    ASSERT_TRUE(app.mScreenSaverMode);
    EXPECT_FALSE(app.mMaySignalOtherInstance);
    EXPECT_EQ(app.GetCursor(), cursor_none);
    // An answer of 0 keeps the system from starting a screen saver on top of this one.
    EXPECT_EQ(app.Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    if (byKey) {
      app.Send(WM_KEYDOWN, VK_SPACE);
    } else {
      // The jitters of a resting mouse do not end it; a fourth move does.
      for (int i = 1; i <= 3; ++i) {
        // The messages all carry the position 0,0, so it is the cursor itself that has to move: x
        // goes to 318, 325 and 332.
        SetCursorPos(311 + 7 * i, 203);
        app.Send(WM_MOUSEMOVE);
      }
      Pump(app);
      EXPECT_FALSE(app.mShutdown);
      SetCursorPos(400, 300);
      app.Send(WM_MOUSEMOVE);
    }
    Pump(app);
    EXPECT_TRUE(app.mShutdown) << (byKey ? "key" : "mouse");
  }
}

// Stops where it is refused the lock until the test lets it go on.
class RefusedApp : public TestApp {
 public:
  // The two descriptors are pipe ends that stay the caller's; this class does not close them.
  RefusedApp(int refused, int go) : mRefused(refused), mGo(go) {}

  // Reports the refusal with one byte, then blocks until the test answers, which fixes the order
  // of two racing processes. If the other side is gone the read returns 0 and the process ends
  // with 98. _exit skips the exit handlers inherited from the test program.
  void SignalRunningInstanceAndExit() override {
    char byte = 'r';
    if (::write(mRefused, &byte, 1) != 1 || ::read(mGo, &byte, 1) != 1) _exit(98);
    TestApp::SignalRunningInstanceAndExit();
  }

 private:
  int mRefused;
  int mGo;
};

// The copy of the product that runs and holds the lock.
void StartRunningCopy(TestApp& app, const std::string& product) {
  // Has to be set before Init, because the lock's name is built from it.
  app.mProductName = product;
  app.Init();
  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  ASSERT_TRUE(app.mInitialized);
}

// A later start of the product, in a death test: it is to end in Init.
void StartAnotherCopy(const std::string& product) {
  TestApp copy;
  copy.mProductName = product;
  copy.Init();
  // Reached only if Init came back; the child then has not exited as expected and the death test
  // fails, showing this text.
  std::fprintf(stderr, "another copy went on\n");
}

// Pumps until the copy was asked forward `count` times; the limit only
// bounds a hang: a busy machine may be slow to deliver it.
void AwaitRestoreRequests(TestApp& app, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (app.mRestoreRequests < count && std::chrono::steady_clock::now() < deadline) {
    // Dispatching below may queue work that is handled here on the next pass, so one pass need not
    // be enough for a request.
    app.ProcessDeferredMessages(false);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(AppWindowTest, ASecondInstanceAsksTheFirstForwardAndEnds) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must share this run's lock folder
  // A name of its own: the running copy listens in this test's lock folder.
  const std::string product = test::AppTest::ProductName() + "Second";
  TestApp first;
  ASSERT_NO_FATAL_FAILURE(StartRunningCopy(first, product));
  EXPECT_EXIT(StartAnotherCopy(product), ::testing::ExitedWithCode(0), "");
  // This process does not pump while EXPECT_EXIT waits for the child, so the request is picked up
  // only now.
  AwaitRestoreRequests(first, 1);
  EXPECT_EQ(first.mRestoreRequests, 1);
}

// Two copies start at the same instant: the one refused the lock gets as
// far as its refusal before the winner gets past taking it. The calls
// forward, its own and every later start's, still reach the winner.
TEST_F(AppWindowTest, ACopyRefusedAtTheSameInstantLeavesTheCallsForwardToTheOneThatPlays) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the copies must share this run's lock folder
  const std::string product = test::AppTest::ProductName() + "SameInstant";
  // Must equal the name the application gives its lock, or the second copy would not be refused.
  // Widening character by character works because the product name is plain ASCII.
  const std::wstring lock_name = std::wstring(product.begin(), product.end()) + L"Mutex";
  HMUTEX taken = CreateMutexW(nullptr, TRUE, lock_name.c_str());  // the winner's, until it starts below
  ASSERT_NE(taken, nullptr);
  int refused[2];
  int go[2];
  ASSERT_EQ(::pipe(refused), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t loser = ::fork();
  ASSERT_GE(loser, 0);
  if (loser == 0) {
    // The copy does not inherit the lock; while the test ends, it ends too.
    CloseHandle(taken);
    ::close(refused[0]);
    ::close(go[1]);
    RefusedApp second(refused[1], go[0]);
    second.mProductName = product;
    second.Init();
    _exit(99);  // it went on beside the winner
  }
  ::close(refused[1]);
  ::close(go[0]);
  char byte = 0;
  // Blocks until the loser stands at its refusal. This process has closed its own write end, so a
  // loser that dies early gives end of file, and the check fails instead of waiting forever.
  ASSERT_EQ(::read(refused[0], &byte, 1), 1);
  // Frees the lock for the copy below; while it is held, that Init would be refused too.
  CloseHandle(taken);
  TestApp first;
  ASSERT_NO_FATAL_FAILURE(StartRunningCopy(first, product));
  // Sent only once the winner has started, so the loser's call has a running copy to reach.
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(loser, &status, 0), loser);
  ::close(refused[0]);
  ::close(go[1]);
  // 0 means it ended after passing its call on; 98 stands for a broken pipe and 99 for a copy that
  // kept running.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  AwaitRestoreRequests(first, 1);
  EXPECT_EQ(first.mRestoreRequests, 1);

  EXPECT_EXIT(StartAnotherCopy(product), ::testing::ExitedWithCode(0), "");
  AwaitRestoreRequests(first, 2);
  // The count runs on: one call from the loser and one from this later start.
  EXPECT_EQ(first.mRestoreRequests, 2);
}

TEST_F(AppWindowTest, ASecondInstanceInAnotherSessionSaysTheGameRunsAndEnds) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string product = test::AppTest::ProductName() + "Elsewhere";
  TestApp first;
  ASSERT_NO_FATAL_FAILURE(StartRunningCopy(first, product));
  // The same user's saves, but a runtime folder of its own: the first
  // copy's window cannot be reached from there.
  const std::string other_runtime = mTemp / "other_runtime";
  // A runtime folder is to be open to its user alone, hence 0700.
  ASSERT_EQ(::mkdir(other_runtime.c_str(), 0700), 0);
  // The environment is changed inside the child, so the first copy keeps its own runtime folder.
  // The fixture's message box handler writes to stderr, which is where the pattern finds title and
  // text.
  EXPECT_EXIT(
      {
        ::setenv("XDG_RUNTIME_DIR", other_runtime.c_str(), 1);
        StartAnotherCopy(product);
      },
      ::testing::ExitedWithCode(already_running_status),
      "message box: " + product + " is already running \\| .*another session");
  first.ProcessDeferredMessages(false);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(first.mRestoreRequests, 0);
}

TEST_F(AppWindowTest, InitReadsTheArchiveAndInstallsTheCrashHandler) {
  PakBuilder builder;
  // Stored with a backslash and read below with a slash, so the lookup has to treat both alike.
  ASSERT_TRUE(builder.Add("data\\only_in_pak.txt", "from the archive"));
  std::filesystem::create_directories(mTemp.path() / "game");
  mTemp.write("game/main.pak", builder.Build());
  const test::ScopedCurrentFolder back(mTemp.path().string());
  TestApp app;
  // Makes ChangeDirHook return false, which leaves the change of folder to the application;
  // ScopedCurrentFolder undoes it afterwards.
  app.mChangeFolder = true;
  app.SetCommandLineArgs({"ostrel", "-changedir=" + (mTemp / "game")});
  app.Init();
  EXPECT_EQ(app.mChangeDirAsked, mTemp / "game");
  EXPECT_EQ(test::ReadThroughPak("data/only_in_pak.txt"), "from the archive");
  struct sigaction action {};
  // A null new action only asks for the current handler and leaves it in place.
  ASSERT_EQ(sigaction(SIGSEGV, nullptr, &action), 0);
  EXPECT_NE(action.sa_handler, SIG_DFL);
  // Every run records, so the generators start from the demo seed.
  EXPECT_TRUE(app.mRecording);
  EXPECT_EQ(app.mRandSeed, 1u);
  EXPECT_EQ(app.mDemoFileName, mTemp / "common/Tavrisk/" + app.mProductName + "/larkapp.dmo");
}

TEST_F(AppWindowTest, AnArchiveOthersMayChangeIsNotRead) {
  PakBuilder builder;
  ASSERT_TRUE(builder.Add("data\\only_in_pak.txt", "from the archive"));
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "the folder writable by all" : "the archive writable by all");
    std::filesystem::create_directories(mTemp.path() / "game");
    mTemp.write("game/main.pak", builder.Build());
    // Opens just one of the two in each round, showing that either alone is enough for the archive
    // to be passed over.
    std::filesystem::permissions(mTemp.path() / (folder ? "game" : "game/main.pak"), std::filesystem::perms::all);
    const test::ScopedCurrentFolder back(mTemp.path().string());
    {
      TestApp app;
      app.mChangeFolder = true;
      app.SetCommandLineArgs({"ostrel", "-changedir=" + (mTemp / "game")});
      app.Init();
      EXPECT_EQ(test::ReadThroughPak("data/only_in_pak.txt"), "<missing>");
    }
    // The next round then starts with fresh permissions on both folder and archive.
    std::filesystem::remove_all(mTemp.path() / "game");
  }
}

// The leftovers of killed saves, of a process that no longer runs and of
// this one, beside a save, in the machine-wide folder (NURAX_COMMON_DATA
// leads it into this test's folder) and in the player's.
class Leftovers {
 public:
  // Writes three files into each folder. When they are made matters: before an Init that should
  // clear them, or after the first copy's Init if a later copy is to find them.
  explicit Leftovers(const nurax::test::TempDir& temp) : mTemp(temp) {
    for (const std::string& folder : folders) {
      for (const std::string& name : {dead, live, std::string("autosave_1a2b.dat")}) mTemp.write(folder + name, "x");
    }
  }
  // Whether the dead process's are gone; the others always stay.
  void Expect(bool removed) const {
    for (const std::string& folder : folders) {
      SCOPED_TRACE(folder);
      EXPECT_EQ(std::filesystem::exists(mTemp.path() / (folder + dead)), !removed);
      EXPECT_TRUE(std::filesystem::exists(mTemp.path() / (folder + live)));
      EXPECT_TRUE(std::filesystem::exists(mTemp.path() / (folder + "autosave_1a2b.dat")));
    }
  }

 private:
  const nurax::test::TempDir& mTemp;
  const std::vector<std::string> folders = {"common/Tavrisk/Ostrel/autosave/", "data/Tavrisk/Ostrel/tavrisk/autosave/"};
  // The number after tmp- is a process id. INT_MAX - 1 is 2147483646, far above the largest id
  // Linux hands out (4194304), so no running process can own it.
  const std::string dead = ".autosave_1a2b.dat.tmp-" + std::to_string(INT_MAX - 1) + "-0123456789ab";
  // Carries the id of the test process, which is running, so the file counts as a save still being
  // written.
  const std::string live = ".autosave_1a2b.dat.tmp-" + std::to_string(::getpid()) + "-0123456789ab";
};

TEST_F(AppWindowTest, InitClearsTheLeftoversOfKilledSavesFromTheGamesFolders) {
  const Leftovers leftovers(mTemp);
  TestApp app;
  app.Init();
  leftovers.Expect(true);
}

TEST_F(AppWindowTest, ACopyThatDoesNotHoldTheLockLeavesTheLeftoversOfKilledSaves) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must share this run's lock folder
  const std::string product = test::AppTest::ProductName() + "Leftovers";
  TestApp first;
  ASSERT_NO_FATAL_FAILURE(StartRunningCopy(first, product));
  // Left by a save of the first copy's that was killed; a second copy from
  // another session is refused the lock.
  const Leftovers leftovers(mTemp);
  const std::string other_runtime = mTemp / "other_runtime";
  ASSERT_EQ(::mkdir(other_runtime.c_str(), 0700), 0);
  EXPECT_EXIT(
      {
        ::setenv("XDG_RUNTIME_DIR", other_runtime.c_str(), 1);
        StartAnotherCopy(product);
      },
      ::testing::ExitedWithCode(already_running_status), "");
  // Checked after the child has ended: being refused the lock, it must not have removed even the
  // dead process's files.
  leftovers.Expect(false);
}

}  // namespace
}  // namespace Lark
