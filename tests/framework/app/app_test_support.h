// Stand-ins for the application's clock, widgets, renderer and demo that
// record what the application asks of them, and a fixture that keeps the
// registry, the data folders and the message boxes of a test to itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "platform/message_box.h"
#include "testkit/temp_dir.h"

namespace Lark::test {

// Moves only when told to, or when the application sleeps.
class TestClock : public AppClock {
 public:
  std::uint32_t TimeGetTime() override { return mNow; }
  void Sleep(std::uint32_t ms) override {
    mSlept.push_back(ms);
    mNow += ms;
  }

  std::uint32_t mNow = 1000;
  std::vector<std::uint32_t> mSlept;
};

// Writes what happens into a log: 'U' an update, 'D' a draw.
class FakeWidgets : public AppWidgetManager {
 public:
  bool UpdateFrame() override {
    mLog += 'U';
    if (mOnUpdate) mOnUpdate();
    return true;
  }
  bool UpdateFrameF(float fraction) override {
    mFractions.push_back(fraction);
    return true;
  }
  bool DrawScreenFull() override {
    mLog += 'D';
    if (mOnDraw) mOnDraw();
    return true;
  }
  void KeyDown(int key) override {
    AppWidgetManager::KeyDown(key);
    mEvents.push_back("down " + std::to_string(key));
  }
  void KeyUp(int key) override {
    AppWidgetManager::KeyUp(key);
    mEvents.push_back("up " + std::to_string(key));
  }
  void KeyChar(wchar_t c) override { mEvents.push_back("char " + std::to_string(static_cast<int>(c))); }
  void MouseMove(int x, int y) override { mEvents.push_back("move " + Point(x, y)); }
  void MouseDown(int x, int y, int count) override {
    mEvents.push_back("press " + Point(x, y) + " " + std::to_string(count));
  }
  void MouseUp(int x, int y, int count) override {
    mEvents.push_back("release " + Point(x, y) + " " + std::to_string(count));
  }
  void MouseWheel(int delta) override { mEvents.push_back("wheel " + std::to_string(delta)); }
  void GotFocus() override { mEvents.push_back("got focus"); }
  void LostFocus() override { mEvents.push_back("lost focus"); }

  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  int Count(char what) const { return static_cast<int>(std::count(mLog.begin(), mLog.end(), what)); }

  std::string mLog;
  std::vector<std::string> mEvents;
  std::vector<float> mFractions;
  std::function<void()> mOnUpdate;
  std::function<void()> mOnDraw;
};

// A device that starts (or not) without drawing anything.
class FakeRenderer : public AppRenderer {
 public:
  explicit FakeRenderer(LarkAppBase& app) : mApp(app) {}

  bool Init(nurax::platform::HWND window, bool windowed) override;
  bool Redraw() override {
    ++mPresents;
    return true;
  }

  LarkAppBase& mApp;
  std::function<bool(bool windowed)> mStarts = [](bool) { return true; };
  std::vector<bool> mStartModes;  // windowed flag of every start
  int mPresents = 0;
  int mDisplayRefreshRate = 60;
};

// Demo records kept in queues.
class FakeDemo : public AppDemo {
 public:
  void RecordUpdate() override { ++mUpdatesRecorded; }
  void RecordRegistryRead(bool success, std::uint32_t type, const std::uint8_t* data, std::uint32_t length) override {
    RecordedRegistryRead read{success, type, {}};
    if (success && data != nullptr) read.mData.assign(data, data + length);
    mRegistryReads.push_back(read);
  }
  void RecordRegistryWrite(bool success) override { mRegistryWrites.push_back(success); }
  RecordedRegistryRead TakeRegistryRead() override {
    if (mRegistryReads.empty()) return {};
    RecordedRegistryRead read = mRegistryReads.front();
    mRegistryReads.pop_front();
    return read;
  }
  bool TakeRegistryWrite() override {
    if (mRegistryWrites.empty()) return false;
    const bool success = mRegistryWrites.front();
    mRegistryWrites.pop_front();
    return success;
  }
  std::optional<int> LastRecordUpdate() const override { return mLastRecordUpdate; }
  int TakeUpdateTime() override {
    ++mUpdateTimesTaken;
    return mRecordedUpdateTime;
  }

  int mUpdatesRecorded = 0;
  int mRecordedUpdateTime = 0;
  int mUpdateTimesTaken = 0;
  std::deque<RecordedRegistryRead> mRegistryReads;
  std::deque<bool> mRegistryWrites;
  std::optional<int> mLastRecordUpdate;
};

// An application with the stand-ins above, fixed steps of 10 ms and an
// 800 x 600 picture; it stays in the current folder.
class TestApp : public LarkAppBase {
 public:
  // With a renderer of the test's own, mRenderer is null.
  explicit TestApp(std::unique_ptr<AppRenderer> renderer = nullptr);

  bool ChangeDirHook(const std::string& folder) override {
    mChangeDirAsked = folder;
    return !mChangeFolder;
  }
  void RestoreAndActivate(nurax::platform::WPARAM first, nurax::platform::LPARAM second) override {
    ++mRestoreRequests;
    LarkAppBase::RestoreAndActivate(first, second);
  }
  void CloseRequested() override { ++mCloseRequests; }
  void GotFocus() override { mFocusHooks += '+'; }
  void LostFocus() override { mFocusHooks += '-'; }
  bool HandleCustomCmdLineParam(const std::string& name, const std::string& value) override {
    if (name != "-custom") return false;
    mCustomValue = value;
    return true;
  }

  // Sends a message to a window as the window system would.
  nurax::platform::LRESULT Send(nurax::platform::UINT message, nurax::platform::WPARAM wparam = 0,
                                nurax::platform::LPARAM lparam = 0);

  TestClock& InstallClock();
  FakeWidgets& InstallWidgets();
  FakeRenderer* InstallRenderer(std::unique_ptr<AppRenderer> renderer);
  FakeDemo& InstallDemo();

  TestClock& mTestClock;
  FakeWidgets& mWidgets;
  FakeRenderer* mRenderer;
  FakeDemo& mFakeDemo;
  bool mChangeFolder = false;
  std::string mChangeDirAsked;
  int mRestoreRequests = 0;
  int mCloseRequests = 0;
  std::string mFocusHooks;
  std::string mCustomValue;
};

// Each test gets its own registry file, machine-wide data folder, lock
// folder and product name; message boxes are answered at once and kept.
class AppTest : public ::testing::Test {
 public:
  // The product name of this test process.
  static std::string ProductName();

 protected:
  void SetUp() override;
  void TearDown() override;

  nurax::test::TempDir mTemp;
  std::vector<nurax::platform::MessageBoxRequest> mBoxes;

 private:
  std::string mSavedAppDataDir;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSavedEnvironment;
};

// AppTest for tests that open windows: skipped without a display.
class AppWindowTest : public AppTest {
 protected:
  void SetUp() override;
};

}  // namespace Lark::test
