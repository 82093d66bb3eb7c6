// The volumes and mute count of LarkAppBase, and the popups (message boxes
// and fatal errors) that stop its loop.
#include <ctime>

#include "foundation/files/report_file.h"
#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/str_format.h"
#include "framework/app/string_conversion.h"
#include "platform/app_data_folders.h"
#include "platform/system_error.h"
#include "platform/window/display.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/window.h"

namespace Lark {

namespace {

constexpr const char* scr_error_file = "ScrError.txt";

}  // namespace

using namespace nurax::platform;

void LarkAppBase::SetMusicVolume(double volume) {
  mMusicVolume = volume;
  if (mMusicInterface) mMusicInterface->SetVolume(mMuteCount > 0 ? 0 : volume);
}

void LarkAppBase::SetSfxVolume(double volume) {
  mSfxVolume = volume;
  if (mSoundManager) mSoundManager->SetVolume(mMuteCount > 0 ? 0 : volume);
}

void LarkAppBase::Mute(bool automatic) {
  ++mMuteCount;
  if (automatic) ++mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void LarkAppBase::Unmute(bool automatic) {
  if (mMuteCount > 0) {
    --mMuteCount;
    if (automatic && mAutoMuteCount > 0) --mAutoMuteCount;
  }
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

void LarkAppBase::BeginPopup() {
  // Over a full-screen window the box needs the input and the cursor.
  if (!mWindowIsWindowed) mPopupOpen = true;
  ShowCursor(TRUE);
}

void LarkAppBase::EndPopup() {
  if (!mWindowIsWindowed) mPopupOpen = false;
  ResetFrameTimers();
  ResetKeysDown();
  if (mWidgetManager->mDownButtons != 0) {
    mWidgetManager->ReleaseMouseButtons();
    ReleaseCapture();
  }
  ShowCursor(FALSE);
}

int LarkAppBase::MsgBox(const std::string& text, const std::string& caption, UINT flags) {
  if (mScreenSaverMode) {
    LogScreenSaverError(text);
    return IDOK;
  }
  BeginPopup();
  const int answer = MessageBoxA(mHWnd, text.c_str(), caption.c_str(), flags);
  EndPopup();
  return answer;
}

int LarkAppBase::MsgBoxW(const std::wstring& text, const std::wstring& caption, UINT flags) {
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToString(text));
    return IDOK;
  }
  BeginPopup();
  const int answer = MessageBoxW(mHWnd, text.c_str(), caption.c_str(), flags);
  EndPopup();
  return answer;
}

void LarkAppBase::WarnBeforeWindow(const std::string& text, const std::string& title, UINT icon) {
  app_warning_log.message() << text;
  static_cast<void>(video_available());
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | icon);
}

void LarkAppBase::NoteNoLock(const std::string& reason) {
  const std::string folder = GetAppDataFolder();
  app_warning_log.message() << "no lock on the saves in '" << folder << "' (" << reason
                            << "): another copy of the game could play on them at the same time";
  nurax::lock_notice().note(
      folder, "The game could not make sure that it runs only once for your players and saves in '" + folder +
                  "': " + reason +
                  ". Do not start it a second time while it runs: the copy that ends last would "
                  "write its progress over the other's.");
}

void LarkAppBase::PopupFatalError(const std::string& text) { PopupFatalErrorW(StringToWString(text)); }

void LarkAppBase::PopupFatalErrorW(const std::wstring& text) {
  // Also in the log, for runs nobody watches.
  AppHooks::PopupFatalError(WStringToString(text));
  if (mScreenSaverMode) {
    LogScreenSaverError(WStringToString(text));
    return;
  }
  BeginPopup();
  if (!mShutdown) MessageBoxW(mHWnd, text.c_str(), L"FATAL ERROR", MB_OK | MB_ICONERROR);
  EndPopup();
}

// A screen saver shows no boxes: its errors go to a file of the user's, in
// the per-user state folder as the logs do (made there from the folders
// judged on its way, and nowhere where another user could change that
// way), made anew at the run's first error.
void LarkAppBase::LogScreenSaverError(const std::string& text) {
  if (!mScrError.is_open() &&
      !nurax::open_with_fallbacks(mScrError, scr_error_file, nurax::file_mode::out | nurax::file_mode::trunc,
                                  {{}, nurax::platform::StateFolder::of_process()})) {
    app_warning_log.message() << "cannot write '" << scr_error_file << "' in the state folder: " << text;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  const std::string line = StrFormat("%s %s %u\n", text.c_str(), clock, mClock->GetTickCount());
  if (mScrError.write(line.data(), line.size()) != line.size()) {
    app_warning_log.message() << "cannot write '" << scr_error_file << "' in the state folder";
  }
}

void LarkAppBase::URLOpenFailed(const std::string& /*url*/) { mURLPending = false; }

void LarkAppBase::URLOpenSucceeded(const std::string& /*url*/) {
  mURLPending = false;
  if (mShutdownAfterURL) Shutdown();
}

}  // namespace Lark
