// Lark::LarkAppBase, the program's root object: its window and messages, its
// loop of fixed updates and draws, its registry settings and command line.
// The game's application derives from it and replaces its virtual operations.
#pragma once

#include <array>
#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file.h"
#include "framework/app/app_clock.h"
#include "framework/app/app_debug.h"
#include "framework/app/app_demo.h"
#include "framework/app/app_hooks.h"
#include "framework/app/app_renderer.h"
#include "framework/app/app_resources.h"
#include "framework/app/app_sound.h"
#include "framework/app/app_widget_manager.h"
#include "framework/app/deferred_message.h"
#include "platform/registry/registry.h"
#include "platform/save_set.h"
#include "platform/win_types.h"
#include "platform/window/mouse.h"
#include "platform/window/single_instance.h"

namespace Lark {

class Image;
class PakInterface;

// The update-state machine of UpdateAppStep.
inline constexpr int UPDATESTATE_MESSAGES = 0;   // the next step pumps window messages
inline constexpr int UPDATESTATE_PROCESS_1 = 1;  // the next step may run the first update of a pass
inline constexpr int UPDATESTATE_PROCESS_2 = 2;  // the next step runs that pass's fractional extras
inline constexpr int UPDATESTATE_DONE = 3;       // the pass is over; messages come next

// The exit status of a second copy that could not bring the running one
// forward (it runs in another session) and said so in a box: the game did
// not start, as when a start is refused. A copy that brought it forward
// ends with 0.
inline constexpr int already_running_status = 1;

// Loop modes (the developer keys switch them).
inline constexpr int loop_mode_normal = 0;
inline constexpr int loop_mode_single_step = 1;  // one update, then paused
inline constexpr int loop_mode_paused = 2;       // no updates; the screen is still drawn

// Cursor numbers; every number not listed is the arrow.
inline constexpr int cursor_arrow = 0;
inline constexpr int cursor_hand = 1;
inline constexpr int cursor_drag = 2;
inline constexpr int cursor_text = 3;
inline constexpr int cursor_no = 4;
inline constexpr int cursor_size_all = 5;
inline constexpr int cursor_size_ne_sw = 6;
inline constexpr int cursor_size_n_s = 7;
inline constexpr int cursor_size_nw_se = 8;
inline constexpr int cursor_size_w_e = 9;
inline constexpr int cursor_wait = 10;
inline constexpr int cursor_none = 11;
inline constexpr int cursor_custom_only = 12;  // hidden; its custom image is drawn even with custom cursors off
inline constexpr int cursor_count = 13;

// The id of the main window's timer, which runs at the frame time.
inline constexpr std::uintptr_t frame_timer_id = 100;

class LarkAppBase : public AppHooks {
 public:
  // Becomes the process's application object.
  LarkAppBase();
  ~LarkAppBase() override;

  // The virtual operations, in the order of the original's table.
  virtual void ButtonPress(int /*id*/) {}
  virtual void ButtonPress(int id, int /*clickCount*/) { ButtonPress(id); }
  virtual void ButtonDepress(int /*id*/) {}
  virtual void DeleteResourceManager() { mResources->DeleteResourceManager(); }
  virtual bool Process(bool allowSleep);
  virtual bool ProcessUnfixed(bool allowSleep);
  virtual void UpdateFrames();
  virtual bool DoUpdateFrames();
  virtual void DoUpdateFramesF(float fraction);
  virtual void MakeWindow();
  virtual void ApplyCursor();
  virtual void CreateResourceManager() { mResources->CreateResourceManager(); }
  virtual void RegisterResourceLoaders() { mResources->RegisterResourceLoaders(); }
  // The shared image of a path (the flag is not used); GetSharedImage also
  // clears its out flag when given.
  virtual boost::shared_ptr<Image> GetImage(const std::string& id, bool flag);
  virtual boost::shared_ptr<Image> GetSharedImage(const std::string& id, bool flag, bool* isNew = nullptr);
  virtual std::unique_ptr<AppMusic> CreateMusicInterface(nurax::platform::HWND window);
  virtual void AfterInit() {}
  virtual void BeforeShutdown() {}
  virtual void AfterMainLoop() {}
  virtual void WriteToRegistry();
  virtual void ReadFromRegistry();
  virtual void BeforeMakeWindow() {}
  virtual void BeginPopup();
  virtual void EndPopup();
  virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, nurax::platform::UINT flags);
  virtual int MsgBox(const std::string& text, const std::string& caption, nurax::platform::UINT flags);
  virtual void PopupFatalErrorW(const std::wstring& text);
  void PopupFatalError(const std::string& text) override;
  virtual void LogScreenSaverError(const std::string& text);
  virtual void URLOpenFailed(const std::string& url);
  virtual void URLOpenSucceeded(const std::string& url);
  // Version resources do not exist on this platform: the build's version.
  virtual std::string GetProductVersion(const std::string& path);
  virtual void Shutdown();
  // The end of the widgets, which the application's owner of them calls as
  // it goes, shut down or not: what the playback shows over them is taken
  // down first, then the widget manager deletes every widget it holds.
  void DeleteAllWidgets();
  virtual void ParseCommandLine();
  virtual void ParseCmdLineString(const std::string& text);
  virtual void HandleCmdLineParam(const std::string& name, const std::string& value);
  virtual bool HandleCustomCmdLineParam(const std::string& /*name*/, const std::string& /*value*/) { return false; }
  virtual void RestoreAndActivate(nurax::platform::WPARAM first, nurax::platform::LPARAM second);
  virtual void SignalRunningInstanceAndExit();
  virtual void Start();
  virtual void Init();
  // Before anything of the player's is read or written (once: Init calls
  // it where the program has not): where another user may change the
  // game's per-user folders or those above them (a folder others may write
  // to, a link or folder of theirs), this copy saves nothing and says so,
  // with what puts it right, in the "Game not locked" box. The same walk
  // finds the leftovers of killed saves, removed once the lock is held.
  void CheckSaveSetFolders();
  // The folders the game keeps its files in below its per-user folders
  // (GetAppDataFolder), by their paths: the check reaches each as the game
  // will and tells one it cannot reach, so that no file there is told
  // unread or unsaved later. None unless the game names them.
  virtual std::vector<std::string> SaveSetKeptFolders() const { return {}; }
  // True when the override changed the folder itself.
  virtual bool ChangeDirHook(const std::string& /*folder*/) { return false; }
  virtual double GetMusicVolume() { return mMusicVolume; }
  virtual double GetSfxVolume() { return mSfxVolume; }
  virtual bool IsMuted() { return mMuteCount > 0; }
  virtual void SetMusicVolume(double volume);
  virtual void SetSfxVolume(double volume);
  virtual void Mute(bool automatic);
  virtual void Unmute(bool automatic);
  // The second flag only goes to the log.
  virtual void SwitchScreenMode(bool windowed, bool second, bool force);
  virtual void SwitchScreenModeWindowed(bool windowed) { SwitchScreenMode(windowed, true, false); }
  virtual void ReapplyScreenMode() { SwitchScreenMode(mWindowed, true, true); }
  virtual void GotFocus() {}
  virtual void LostFocus() {}
  virtual bool IsSysCharConsumed(nurax::platform::WPARAM character);
  // The developer keys; true when the key was taken.
  virtual bool DebugKeyDown(int key) { return mDebug != nullptr && mDebug->DebugKeyDown(*this, key); }
  virtual bool InterceptKeyDown(int /*key*/, bool /*ctrlDown*/, bool /*altDown*/) { return false; }
  virtual void CloseRequested() {}
  virtual std::string GetExtraInfoText() { return {}; }
  // Only http and https addresses are opened; the same address still
  // pending is not opened again.
  virtual bool OpenURL(const std::string& url, bool shutdownAfter);
  virtual std::string GetCrashInfoText();
  virtual void PrepareForCrashReport();
  // Nothing while a demo plays.
  virtual void CopyToClipboard(const std::string& text);
  // Recorded into demos; a played demo gives the recorded text.
  virtual std::string ReadClipboardText();
  virtual bool DrawDirtyStuff();
  virtual void Redraw(const Rect* rect);
  virtual void MainLoop();
  virtual bool UpdateAppStep(bool& updated);
  virtual bool UpdateApp();
  virtual bool CanRestoreWindow() { return !mWindowDisabled; }

  // Dialog buttons: 1000 (yes, OK) and 1001 (no, cancel) of dialog d become
  // the buttons 2000 + d and 3000 + d.
  void DialogButtonPress(int dialogId, int buttonId);
  void DialogButtonDepress(int dialogId, int buttonId);

  // The window procedure of both windows.
  nurax::platform::LRESULT WindowProc(nurax::platform::HWND window, nurax::platform::UINT message,
                                      nurax::platform::WPARAM wparam, nurax::platform::LPARAM lparam);
  // Handles the queued messages (one with single); true when some remain.
  bool ProcessDeferredMessages(bool single);

  void SetCursor(int number);
  int GetCursor() const { return mCursorNum; }
  void EnableCustomCursors(bool enable);
  // Numbers 0 to 12; an empty image removes that cursor's image.
  void SetCustomCursor(int number, const boost::shared_ptr<Image>& image);
  bool IsWideWindow() const;
  nurax::platform::POINT* GetScreenOffset() { return &mScreenOffset; }
  int GetFullWidth() const { return mFullWidth > 0 ? mFullWidth : mWidth; }
  int GetFullHeight() const { return mFullHeight > 0 ? mFullHeight : mHeight; }
  void SetLoadingMode(bool on);
  // Queues the object for deletion once the loop has unwound to the current
  // step depth, so that an outer step never sees it vanish.
  template <class T>
  void SafeDeleteWidget(T* object) {
    mSafeDeleteList.push_back({std::unique_ptr<void, void (*)(void*)>(object, &DeleteAs<T>), mStepDepth});
  }
  void ProcessSafeDeleteList();
  void UpdateTimeAccumulator();
  // Accumulator 0 and the last time now: after anything that blocked the loop.
  void ResetFrameTimers();
  // A played demo has ended: what its pointer showed (the widget under it,
  // a popup) goes, and the widgets learn where the live pointer is.
  void LivePointerTakesOver();
  void UpdateFocusState();
  void ResetKeysDown();
  bool StartDevice();
  void RecordScreenMode();
  // Replays the due demo records while a demo plays.
  void ProcessDemo();

  // Registry values under "SOFTWARE\" and the registry key; a value name
  // with '\' names a sub-key first. Recorded into demos and replayed from them.
  bool WriteRegistryValue(const std::string& name, std::uint32_t type, const std::uint8_t* data, std::uint32_t length);
  bool WriteRegistryString(const std::string& name, const std::string& value);
  bool ReadRegistryValue(const std::string& name, std::uint32_t* type, std::uint8_t* data, std::uint32_t* length,
                         nurax::platform::HKEY root = nurax::platform::HKEY_CURRENT_USER);
  // The text last typed into a played demo's Jump To Time box: read and
  // written straight, never through a demo, since it belongs to the person
  // watching. At most 1000 bytes are read and 500 characters written.
  std::string ReadDemoJumpTime();
  void WriteDemoJumpTime(const std::string& text);
  // The largest number of the demo files prefix + number + ".dmo" in the demo
  // folder (0 when none); with deleteOldest and at least count of them, the
  // one with the smallest number is deleted.
  int FindDemoNumbers(const std::string& prefix, int count, bool deleteOldest);
  // The application-data folder, else the current folder (empty).
  std::string GetDemoFolder() const;

  // The pieces built elsewhere; each replaces this object's stand-in. Set
  // them before Init.
  void SetClock(std::unique_ptr<AppClock> clock);
  void SetRenderer(std::unique_ptr<AppRenderer> renderer) { mD3DInterface = std::move(renderer); }
  void SetWidgetManager(std::unique_ptr<AppWidgetManager> manager) { mWidgetManager = std::move(manager); }
  void SetDemo(std::unique_ptr<AppDemo> demo) { mDemo = std::move(demo); }
  void SetDebug(std::unique_ptr<AppDebug> debug) { mDebug = std::move(debug); }
  void SetSoundManager(std::unique_ptr<AppSoundManager> manager) { mSoundManager = std::move(manager); }
  void SetResources(std::unique_ptr<AppResources> resources) { mResources = std::move(resources); }
  AppResources* GetResources() const { return mResources.get(); }
  // The program's arguments, the program's name first (default: the process's).
  void SetCommandLineArgs(std::vector<std::string> args) { mCommandLineArgs = std::move(args); }

  std::uint32_t mRandSeed = 0;
  std::string mCompanyName;
  std::string mProductName = "Product";
  std::wstring mTitle = L"LarkApp";
  std::string mRegKey;         // empty: no registry access
  std::string mStartupFolder;  // without a trailing separator
  int mPreferredX = -1;        // -1: centred
  int mPreferredY = -1;
  int mWidth = 640;
  int mHeight = 480;
  int mGameAreaWidth = 0;
  int mGameAreaHeight = 0;
  bool mCenterGameArea = false;
  int mDesktopWidth = 0;
  int mDesktopHeight = 0;
  double mMusicVolume = 0.85;
  double mSfxVolume = 0.85;
  bool mNoSound = false;
  bool mUseFMod = false;
  bool mCmdLineParsed = false;
  bool mDrawing = false;
  nurax::platform::HMUTEX mMutex = nullptr;
  // What CheckSaveSetFolders's walk found for the copy that holds the lock
  // to remove; none before the walk.
  std::optional<std::vector<std::string>> mStaleTemporaryFiles;
  // The player's own links that walk found and the folders it judged, for
  // the watch during play and the writes of the save set.
  nurax::platform::JudgedSaveSet mJudgedSaveSet;
  bool mMaySignalOtherInstance = true;
  nurax::platform::UINT mNotifyMessage = 0;
  std::unique_ptr<AppWidgetManager> mWidgetManager;
  std::thread::id mPrimaryThreadId;
  bool mCrashed = false;
  std::atomic<bool> mShutdown{false};  // the cursor thread reads it
  bool mLeaveUpdate = false;
  bool mWindowed = true;          // the wanted mode
  bool mWindowIsWindowed = true;  // the kind of the main window that exists
  bool mForceFullScreen = false;
  bool mForceWindowed = false;
  bool mInitialized = false;
  std::uint32_t mStartTick = 0;
  nurax::platform::HWND mHWnd = nullptr;
  nurax::platform::HWND mInvisHWnd = nullptr;
  bool mScreenSaverMode = false;
  bool mAllowMonitorPowerOff = true;
  std::deque<DeferredMessage> mDeferredMessages;
  bool mPopupOpen = false;
  bool mTabletPC = false;
  std::unique_ptr<AppRenderer> mD3DInterface;
  std::unique_ptr<AppMusic> mMusicInterface;
  bool mRegistryRead = false;
  std::string mProductVersion;
  std::array<boost::shared_ptr<Image>, cursor_count> mCustomCursors;
  nurax::platform::HCURSOR mOverrideCursor = nullptr;
  bool mURLPending = false;
  bool mShutdownAfterURL = false;
  std::string mPendingURL;
  std::uint32_t mURLOpenTime = 0;
  std::uint32_t mLastTimerTick = 0;
  std::uint32_t mTimerStreakStart = 0;
  int mMuteCount = 0;
  int mAutoMuteCount = 0;
  bool mMuteOnLostFocus = true;
  int mUpdatesSinceDraw = 0;
  int mFrameTime = 10;  // ms per fixed update
  int mUpdateTime = 0;  // ms the current update stands for
  bool mVariableStep = true;
  bool mLastDrawEmpty = false;
  bool mPendingDraw = true;
  double mUpdateCarry = 0;
  double mTimeAccumulator = 0;  // ms
  std::uint32_t mLastTime = 0;  // 0: nothing accumulated yet
  bool mAllowSleep = true;
  int mSleepCount = 0;
  int mDrawCount = 0;
  int mUpdateCount = 0;  // also the demo clock
  int mUpdateState = UPDATESTATE_MESSAGES;
  int mStepDepth = 0;
  double mUpdateMultiplier = 1.0;
  bool mDemoPaused = false;
  int mDemoJumpTarget = 0;
  bool mDemoRunToEnd = false;
  bool mDemoForceDraw = false;
  std::uint32_t mLastRedrawStart = 0;
  std::uint32_t mLastRedrawEnd = 0;
  int mLoopMode = loop_mode_normal;
  int mCursorNum = cursor_arrow;
  std::unique_ptr<AppSoundManager> mSoundManager;
  nurax::platform::HCURSOR mHandCursor = nullptr;
  nurax::platform::HCURSOR mDragCursor = nullptr;
  bool mMouseIn = false;
  bool mRunning = false;
  bool mActive = true;
  bool mMinimized = false;
  bool mWindowDisabled = false;
  bool mHasFocus = true;
  int mDrawTime = 0;  // ms
  int mScreenBltTime = 0;
  std::atomic<bool> mCursorThreadRunning{false};
  bool mSysCursor = true;
  bool mCustomCursorsEnabled = false;
  bool mCursorDirty = false;
  bool mLastRunEndedCleanly = true;
  bool mDemoEndedByClose = false;
  double mDemoMusicVolume = 0;  // the volumes a playback shutdown puts back
  double mDemoSfxVolume = 0;
  bool mMutedForFastForward = false;
  bool mRecording = false;
  bool mPlaying = false;
  std::string mDemoPrefix = "larkapp";
  std::string mDemoFileName;
  bool mDebugKeysEnabled = false;
  bool mAllowMaximizeBox = false;
  bool mCtrlDown = false;
  bool mAltDown = false;
  int mRefreshRate = 100;  // Hz
  bool mVSyncUpdates = false;
  bool mVSyncBroken = false;
  int mVSyncBrokenCount = 0;  // consecutive fast checks
  std::uint32_t mVSyncBrokenTestStartTick = 0;
  int mVSyncBrokenTestUpdates = 0;
  bool mWaitForVSync = false;
  int mAspectWidth = 4;  // reduced
  int mAspectHeight = 3;
  int mFullWidth = 0;
  int mFullHeight = 0;
  nurax::platform::POINT mScreenOffset;
  bool mLoadingMode = false;
  std::unique_ptr<AppDemo> mDemo;
  std::unique_ptr<AppDebug> mDebug;  // null: no developer aids, the foundation's crash handler
  std::unique_ptr<AppClock> mClock;
  std::unique_ptr<AppResources> mResources;

  // True once neither screen mode could start a device (no display, no
  // renderer): the player was told, and the run ends as a failed one.
  bool DeviceFailedForGood() const { return mDeviceMessageShown; }

 protected:
  // Shown when the device does not start in either mode.
  static constexpr const char* no_device_text = "This application requires 3D Acceleration to run.";
  static constexpr const char* no_device_title = "You need 3D Acceleration";

  bool IsPlayingDemo() const { return mPlaying && !mLoadingMode; }
  bool IsRecordingDemo() const { return mRecording && !mLoadingMode; }

 private:
  struct SafeDeleteEntry {
    std::unique_ptr<void, void (*)(void*)> mObject;
    int mDepth;
  };
  template <class T>
  static void DeleteAs(void* object) {
    delete static_cast<T*>(object);
  }

  static nurax::platform::LRESULT StaticWindowProc(nurax::platform::HWND window, nurax::platform::UINT message,
                                                   nurax::platform::WPARAM wparam, nurax::platform::LPARAM lparam);
  static void RegisterWindowClasses();
  void BindWindow(nurax::platform::HWND window);
  void UnbindAndDestroy(nurax::platform::HWND& window);
  void CreateWindowCursors();
  // Logs the warning and shows it in a box before the window exists,
  // opening the display, which is otherwise opened with the window.
  static void WarnBeforeWindow(const std::string& text, const std::string& title, nurax::platform::UINT icon);
  // No lock on the saves could be had (the reason says why, in words the
  // player can act on): logged, and the player told in a box once the game
  // runs.
  static void NoteNoLock(const std::string& reason);
  // From now on this copy writes nothing of the player's (logged once, with why).
  static void LeaveSaveSetAlone(const std::string& why);
  void DeviceFailed();
  nurax::platform::HCURSOR CursorOfNumber(int number) const;
  bool QueueMessage(nurax::platform::HWND window, nurax::platform::UINT message, nurax::platform::WPARAM wparam,
                    nurax::platform::LPARAM lparam);
  void HandleDeferredMessage(const DeferredMessage& message);
  void HandleKeyDown(const DeferredMessage& message);
  void HandleMouseMessage(const DeferredMessage& message);
  void HandleTimer();
  void CheckMouseInWindow();
  // Whether the live pointer is over the window's picture; `client` gets
  // its place in client coordinates.
  bool LivePointerInWindow(nurax::platform::POINT& client);
  bool ScreenSaverFilter(nurax::platform::HWND window, nurax::platform::UINT message, nurax::platform::WPARAM wparam,
                         nurax::platform::LRESULT& result);
  void EndScreenSaver(nurax::platform::HWND window, nurax::platform::UINT message);
  bool IsVSyncWaiting() const;
  void CheckVSync(std::uint32_t now);
  // True when Process is to return at once.
  bool FastForwardDemo(float step);
  // What follows the first update of a fixed-step pass: the carried
  // updates of a step above 1, each after the records due before it, then
  // the fractional update.
  void FinishPassUpdates(float step);
  // Paused, at speed 0 or with a paused demo no update can run.
  bool UpdatesStopped() const;
  // Process and ProcessUnfixed run no update: the demo is paused or the
  // speed is 0 or less.
  bool ProcessStandsStill() const;
  // Their pass while they stand still.
  void PassStandingStill();
  // The wait of a pass in which nothing runs.
  void SleepAFrame();
  void StartCursorThread();
  void CursorThread();
  void ReadRegistryDword(const char* name, const std::function<void(std::int32_t)>& apply);
  // A failed write leaves the stored value as it was.
  void WriteRegistryDword(const char* name, std::int32_t value);
  std::string RegistryKeyPath(const std::string& name, std::string& valueName) const;

  std::vector<std::string> mCommandLineArgs;
  std::list<SafeDeleteEntry> mSafeDeleteList;
  std::unique_ptr<PakInterface> mPakInterface;  // when this object made the process's archive
  std::thread mCursorThread;
  std::atomic<int> mClientOriginX{0};  // the main window's client origin, for the cursor thread
  std::atomic<int> mClientOriginY{0};
  std::uint32_t mFastForwardDrawTick = 0;
  int mDeviceFailures = 0;  // consecutive
  bool mDeviceMessageShown = false;
  bool mDeviceRunning = false;
  nurax::File mScrError;  // the screen saver's errors of this run, made at the first
  // The screen saver's state.
  bool mScreenSaverClosing = false;
  bool mScreenSaverStarted = false;
  nurax::platform::POINT mScreenSaverMouse;
  int mScreenSaverMoves = 0;
  std::uint32_t mMonitorPowerTick = 0;
};

}  // namespace Lark
