#include "framework/app/lark_app_base.h"

#include <chrono>
#include <cstdlib>
#include <numeric>

#include "framework/app/already_running_text.h"
#include "framework/app/app_log.h"
#include "framework/app/demo_recorder.h"
#include "framework/app/path_functions.h"
#include "framework/app/str_format.h"
#include "framework/graphics/image_files/atlas_registry.h"
#include "framework/graphics/image_files/jpeg2000_reader.h"
#include "pak/pak_functions.h"
#include "pak/pak_interface.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/thread.h"
#include "platform/window/display.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;

LarkAppBase::LarkAppBase() {
  ImageLib::InitJPEG2000();
  const std::string executable = executable_path();
  mProductVersion = GetProductVersion(executable);
  mStartupFolder = GetFileDir(executable);

  SetClock(std::make_unique<AppClock>());
  mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  mTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
  mDemoFileName = mDemoPrefix + ".dmo";
  // A game seeds the generator again from the clock: while a demo records or
  // plays, that seed goes through it too.
  nurax::platform::set_clock_seed_filter(
      [this](std::uint32_t seed) { return mDemo ? mDemo->SyncDemoNumber(seed) : seed; });

  mD3DInterface = std::make_unique<AppRenderer>();
  mWidgetManager = std::make_unique<AppWidgetManager>();
  mDemo = std::make_unique<DemoRecorder>(*this);
  mResources = std::make_unique<AppResources>();
  // The process's archive, unless the program made one already; Init adds
  // "main.pak" to it.
  if (GetPakInterface() == nullptr) mPakInterface = std::make_unique<PakInterface>();
}

LarkAppBase::~LarkAppBase() {
  nurax::platform::set_clock_seed_filter(nullptr);
  AtlasRegistry::Clear();
  for (auto& image : mCustomCursors) image.reset();
  Shutdown();
  if (mCursorThread.joinable()) mCursorThread.join();
  UnbindAndDestroy(mInvisHWnd);
  mWidgetManager.reset();
  DeleteResourceManager();
  mResources.reset();
  if (mD3DInterface) mD3DInterface->Cleanup();
  mD3DInterface.reset();
  mMusicInterface.reset();
  mSoundManager.reset();
  UnbindAndDestroy(mHWnd);
  DestroyCursor(mHandCursor);
  DestroyCursor(mDragCursor);
  if (mRecording) mDemo->WriteDemoFile();
  if (mMutex != nullptr) CloseHandle(mMutex);
  mPakInterface.reset();
}

boost::shared_ptr<Image> LarkAppBase::GetImage(const std::string& id, bool /*flag*/) {
  return mResources->GetImage(id);
}

boost::shared_ptr<Image> LarkAppBase::GetSharedImage(const std::string& id, bool /*flag*/, bool* isNew) {
  if (isNew != nullptr) *isNew = false;
  return GetImage(id, true);
}

void LarkAppBase::SetClock(std::unique_ptr<AppClock> clock) {
  mClock = std::move(clock);
  // The times kept so far belong to the old clock.
  mStartTick = mClock->GetTickCount();
  mLastRedrawStart = mLastRedrawEnd = mClock->TimeGetTime();
  mLastTime = 0;
}

void LarkAppBase::Start() {
  if (mShutdown) return;
  StartCursorThread();
  ShowWindow(mHWnd, SW_SHOWNORMAL);
  SetFocus(mHWnd);

  mRunning = true;
  const std::uint32_t start = mClock->TimeGetTime();
  mLastTimerTick = mClock->GetTickCount();
  MainLoop();
  ProcessSafeDeleteList();
  mRunning = false;

  const double seconds = static_cast<double>(mClock->TimeGetTime() - start) / 1000.0;
  app_info_log.message() << StrFormat("Seconds       = %g", seconds);
  app_info_log.message() << StrFormat("Sleep Count   = %d", mSleepCount);
  app_info_log.message() << StrFormat("Update Count  = %d", mUpdateCount);
  app_info_log.message() << StrFormat("Draw Count    = %d", mDrawCount);
  app_info_log.message() << StrFormat("Draw Time     = %d", mDrawTime);
  app_info_log.message() << StrFormat("Screen Blt    = %d", mScreenBltTime);
  if (mDrawTime + mScreenBltTime > 0) {
    app_info_log.message() << StrFormat("Avg FPS       = %d", mDrawCount * 1000 / (mDrawTime + mScreenBltTime));
  }

  AfterMainLoop();
  WriteToRegistry();
}

void LarkAppBase::Shutdown() {
  if (mShutdown) return;
  mShutdown = true;
  mLeaveUpdate = true;
  BeforeShutdown();
  // Before anything that owns widgets goes: the game's adapter deletes the
  // widgets its manager still holds.
  if (mDemo) mDemo->ApplicationEnds();
  if (IsPlayingDemo()) {
    SetMusicVolume(mDemoMusicVolume);
    SetSfxVolume(mDemoSfxVolume);
  }
  while (mCursorThreadRunning) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (mCursorThread.joinable()) mCursorThread.join();
  if (mMusicInterface) mMusicInterface->StopAllMusic();
  ShowWindow(mHWnd, SW_HIDE);
  if (mRegistryRead) WriteToRegistry();
  ImageLib::CloseJPEG2000();
}

void LarkAppBase::DeleteAllWidgets() {
  // A question of the playback belongs to it, not to the widgets' owner.
  if (mDemo) mDemo->ApplicationEnds();
  if (mWidgetManager) mWidgetManager->DeleteAllWidgets();
  // With the others, while what they draw with is still there.
  ProcessSafeDeleteList();
}

void LarkAppBase::SignalRunningInstanceAndExit() {
  // The log files are the running copy's: this one's lines go to stderr,
  // also those of a screen saver that goes on beside it.
  nurax::write_held_logs_to_stderr();
  // A screen saver's new instance goes on beside the running one.
  if (!mMaySignalOtherInstance) return;
  // This process has no window yet: the broadcast reaches only the running
  // copy, which comes forward when it runs in this session.
  if (mNotifyMessage != 0 && post_to_other_instances(mNotifyMessage, 0, 0)) std::exit(0);
  // It plays on the same saves from another session (another runtime
  // folder): ending without a word would look like a start that failed.
  WarnBeforeWindow(AlreadyRunningText(mProductName, mutex_holder(mMutex)), mProductName + " is already running",
                   MB_ICONINFORMATION);
  std::exit(already_running_status);
}

void LarkAppBase::RestoreAndActivate(WPARAM first, LPARAM /*second*/) {
  if (first != 0) return;
  if (IsIconic(mHWnd)) ShowWindow(mHWnd, SW_RESTORE);
  SetForegroundWindow(mHWnd);
}

void LarkAppBase::DialogButtonPress(int dialogId, int buttonId) {
  if (buttonId == 1000) ButtonPress(2000 + dialogId);
  if (buttonId == 1001) ButtonPress(3000 + dialogId);
}

void LarkAppBase::DialogButtonDepress(int dialogId, int buttonId) {
  if (buttonId == 1000) ButtonDepress(2000 + dialogId);
  if (buttonId == 1001) ButtonDepress(3000 + dialogId);
}

bool LarkAppBase::IsWideWindow() const {
  const int divisor = std::gcd(mWidth, mHeight);
  if (divisor == 0) return false;
  return mWidth / divisor != mAspectWidth || mHeight / divisor != mAspectHeight;
}

void LarkAppBase::StartCursorThread() {
  if (mCursorThread.joinable()) return;
  mCursorThreadRunning = true;
  // With an alternate signal stack of its own, as every thread the crash
  // handler covers.
  mCursorThread = nurax::platform::start_thread([this] { CursorThread(); });
}

// Keeps the drawn cursor on the mouse while the main thread is busy.
void LarkAppBase::CursorThread() {
  int lastX = -1;
  int lastY = -1;
  while (!mShutdown) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    POINT cursor;
    GetCursorPos(&cursor);
    int x = cursor.x - mClientOriginX;
    int y = cursor.y - mClientOriginY;
    mWidgetManager->RemapMouse(x, y);
    if (x == lastX && y == lastY) continue;
    lastX = x;
    lastY = y;
    mD3DInterface->SetCursorPos(x, y);
  }
  mCursorThreadRunning = false;
}

}  // namespace Lark
