// LarkAppBase::Init: from the settings and the command line to the window,
// the device, the sounds and the music.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/crash/crash_report.h"
#include "framework/app/app_data_dir.h"
#include "framework/app/app_log.h"
#include "framework/app/command_line.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/play_not_kept.h"
#include "framework/app/rand.h"
#include "framework/app/string_conversion.h"
#include "pak/pak_functions.h"
#include "pak/pak_interface.h"
#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/save_set.h"
#include "platform/secure_open.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/message_queue.h"
#include "platform/window/single_instance.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// The machine-wide folder of the company's product, ending with '/'.
std::string CommonProductFolder(const std::string& company, const std::string& product) {
  std::string folder = common_data_root();
  if (folder.empty()) return folder;
  for (const std::string& part : {company, product}) {
    if (!part.empty()) folder += '/' + part;
  }
  return folder + '/';
}

// Saves killed half-way leave their temporary files in the game's folders:
// those the walk of the save set found, and the machine-wide folder's.
void RemoveStaleTemporaryFiles(const std::vector<std::string>& found) {
  remove_stale_temporary_files(found);
  const std::string user = GetAppDataFolder();
  const std::string common = GetCommonAppDataFolder();
  // By default the common folder lies in the per-user one.
  if (user.empty() || common.rfind(user, 0) != 0) remove_stale_temporary_files_below(common);
}

}  // namespace

void LarkAppBase::Init() {
  mPrimaryThreadId = std::this_thread::get_id();
  if (mShutdown) return;
  // Before the options: "-crash" is to reach it.
  nurax::install_unhandled_exception_filter();
  CheckSaveSetFolders();

  CreateResourceManager();
  RegisterResourceLoaders();
  ReadFromRegistry();

  SetAppDataDir(CommonProductFolder(mCompanyName, mProductName));
  if (!IsAbsolutePath(mDemoFileName)) mDemoFileName = GetAppDataDir() + mDemoFileName;
  if (mDebug != nullptr) mDebug->Start(*this);

  if (!mCmdLineParsed) {
    // Every run records unless an option says otherwise.
    mRecording = true;
    mPlaying = false;
    ParseCommandLine();
  }
  if (mScreenSaverMode) mMaySignalOtherInstance = false;

  if (!ChangeDirHook(mStartupFolder) && ::chdir(host_path(mStartupFolder).c_str()) != 0) {
    app_warning_log.message() << "cannot make '" << mStartupFolder << "' the current folder";
  }
  // Without an archive every data file comes from the disk. One that others
  // may change is not taken.
  if (PakInterface* pak = GetPakInterface(); pak != nullptr && path_status("main.pak").exists) {
    if (const FileTrust trust = check_trusted_file("main.pak"); trust.trusted) {
      pak->AddPakFile("main.pak");
    } else {
      WarnBeforeWindow(trust.reason() + ": the game does not read 'main.pak'.", mProductName, MB_ICONWARNING);
    }
  }

  // Left alone before the lock: the start check found folders that others
  // may change (told in the "Game not locked" box). Such a copy keeps
  // nothing and takes no lock, so a copy that saves may run beside it.
  const bool toldAtStart = save_set_left_alone();
  mNotifyMessage = RegisterWindowMessageW(StringToWString(mProductName + "Notify").c_str());
  const std::wstring mutexName = StringToWString(mProductName + "Mutex");
  mMutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
  const bool holdsLock = mMutex != nullptr && last_error() != ERROR_ALREADY_EXISTS;
  if (mMutex != nullptr && !holdsLock) {
    SignalRunningInstanceAndExit();
    // A screen saver goes on beside the copy that plays: the saves are that
    // copy's, and what this one wrote at its end would undo its progress.
    LeaveSaveSetAlone("another copy of the game plays on them");
    NoteAnotherCopyKeepsTheSaves();
  }
  if (mMutex == nullptr) NoteNoLock(no_lock_reason(mutexName.c_str(), last_error()));
  if (toldAtStart) {
    // Neither the logs nor the calls forward are its: they are the copy's
    // that saves, which may start beside it. Its lines go to stderr, as a
    // refused copy's do.
    nurax::write_held_logs_to_stderr();
  } else {
    // Only a copy that plays on the saves is asked forward: one refused the
    // lock ends, or goes on beside it as a screen saver.
    if (mMutex == nullptr || holdsLock) listen_to_other_instances(mNotifyMessage);
    // This copy plays: its log files, the previous ones kept, are its own
    // (a screen saver beside the running copy sent its logs to stderr).
    nurax::write_held_log_files();
  }
  if (holdsLock) RemoveStaleTemporaryFiles(mStaleTemporaryFiles.value_or(std::vector<std::string>{}));

  // A demo replays only with the seed it was recorded with.
  mRandSeed = (mRecording || mPlaying) && !mLoadingMode ? 1 : mClock->GetTickCount();
  SeedDrawRand(mRandSeed);
  nurax::platform::srand(mRandSeed);

  if (mPlaying) {
    std::string error;
    if (!mDemo->ReadDemoFile(error)) {
      mPlaying = false;
      PopupFatalError(error);
      std::exit(0);
    }
  }

  RegisterWindowClasses();
  mInvisHWnd = CreateWindowExW(0, L"InvisWindow", mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  BindWindow(mInvisHWnd);
  CreateWindowCursors();
  BeforeMakeWindow();
  if (mPlaying) mDemo->ApplyScreenModeRecord();

  MakeWindow();
  if (mShutdown) return;

  // A sound manager comes from the program (none: silence).
  SetSfxVolume(mSfxVolume);
  mMusicInterface = CreateMusicInterface(mInvisHWnd);
  SetMusicVolume(mMusicVolume);

  if (mScreenSaverMode) {
    mCursorNum = cursor_none;
    ApplyCursor();
  }
  AfterInit();
  mInitialized = true;
}

std::unique_ptr<AppMusic> LarkAppBase::CreateMusicInterface(HWND /*window*/) {
  // No music back end exists yet: the silent one.
  return std::make_unique<AppMusic>();
}

}  // namespace Lark
