// The volumes and mute count of LarkAppBase, and the popups (message boxes
// and fatal errors) that stop its loop.
#include <ctime>
#include <fstream>

#include "foundation/files/file_functions.h"
#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/str_format.h"
#include "framework/app/string_conversion.h"
#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/system_error.h"
#include "platform/window/display.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/window.h"

namespace Lark {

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

// A screen saver shows no boxes: its errors go to a file of the user's.
void LarkAppBase::LogScreenSaverError(const std::string& text) {
  const std::string path = user_state_folder() + "/ScrError.txt";
  static_cast<void>(nurax::create_directories_for(path));  // a folder that cannot be made shows in the open below
  std::ofstream out(path, mScrErrorStarted ? std::ios::app : std::ios::trunc);
  mScrErrorStarted = true;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  out << StrFormat("%s %s %u\n", text.c_str(), clock, mClock->GetTickCount());
  if (!out) app_warning_log.message() << "cannot write '" << path << "'";
}

void LarkAppBase::URLOpenFailed(const std::string& /*url*/) { mURLPending = false; }

void LarkAppBase::URLOpenSucceeded(const std::string& /*url*/) {
  mURLPending = false;
  if (mShutdownAfterURL) Shutdown();
}

}  // namespace Lark
