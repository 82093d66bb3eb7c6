// The window procedure of LarkAppBase and its deferred messages: what must
// happen at once is done there, input and state messages are queued (with
// their merge rules) and handed to the widgets between updates.
#include <cstdint>

#include "framework/app/app_log.h"
#include "framework/app/lark_app_base.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// How long after a monitor-power command the messages it may cause do not end the screen saver.
constexpr std::uint32_t monitor_power_grace_ms = 1000;

bool IsQueuedMessage(UINT message) {
  switch (message) {
    case WM_ACTIVATEAPP:
    case WM_MOVE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      return true;
    default:
      // The range takes in moves and the left, right and middle buttons; a middle double-click
      // lies just past its end and is not queued.
      return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
  }
}

bool IsDisplayMessage(UINT message) { return message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE; }

}  // namespace

// Messages pass through in a fixed order: the screen saver's filter, the call from another copy,
// the cases answered at once, and last the queue. A case that breaks out of the switch goes on to
// the queue test and from there, if not queued, to DefWindowProcW.
LRESULT LarkAppBase::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (mScreenSaverMode) {
    LRESULT result = 0;
    if (ScreenSaverFilter(window, message, wparam, result)) return result;
  }
  // The number is 0 until Init has registered the message, and 0 must not match.
  if (mNotifyMessage != 0 && message == mNotifyMessage && window == mHWnd) {
    RestoreAndActivate(wparam, lparam);
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      app_info_log.message() << "DESTROYED HWND: " << reinterpret_cast<std::uintptr_t>(window);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SIZE: {
      // The picture is stretched with the window: the mouse mapping follows.
      const int width = LOWORD(static_cast<std::uintptr_t>(lparam));
      const int height = HIWORD(static_cast<std::uintptr_t>(lparam));
      const AppRenderer& d3d = *mD3DInterface;
      // Zero sizes would make an empty mapping or a division by zero. With a display 800 wide, a
      // picture at x 100 and 600 wide in a window now 1600 wide maps to x 200 and width 1200.
      if (window == mHWnd && width >= 1 && height >= 1 && mDeviceRunning && d3d.mDisplayWidth > 0 &&
          d3d.mDisplayHeight > 0) {
        const Rect& p = d3d.mPresentationRect;
        const Rect scaled(p.mX * width / d3d.mDisplayWidth, p.mY * height / d3d.mDisplayHeight,
                          p.mWidth * width / d3d.mDisplayWidth, p.mHeight * height / d3d.mDisplayHeight);
        mWidgetManager->SetMouseMapping(Rect(0, 0, d3d.mWidth, d3d.mHeight), scaled);
      }
      return DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_ENABLE:
      mWindowDisabled = wparam == 0;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_QUERYOPEN:
      // Returning 0 refuses to open the window from its icon.
      return CanRestoreWindow() ? DefWindowProcW(window, message, wparam, lparam) : 0;
    case WM_NCLBUTTONDOWN: {
      // A click on the title bar blocks the loop until it is released.
      const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      ResetFrameTimers();
      return result;
    }
    case WM_SYSCHAR:
      return IsSysCharConsumed(wparam) ? 0 : DefWindowProcW(window, message, wparam, lparam);
    case WM_PAINT:
      if (!mInitialized || mCrashed) break;
      {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even when nothing is drawn: they mark the area as painted,
        // without which the system would keep sending WM_PAINT.
        BeginPaint(window, &paint);
        if (mRunning) {
          mWidgetManager->MarkAllDirty();
          DrawDirtyStuff();
        }
        EndPaint(window, &paint);
      }
      return 0;
    case WM_ENDSESSION:
      Shutdown();
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SETCURSOR:
      if (!mCrashed) ApplyCursor();
      return 1;
    case WM_ERASEBKGND:
      // Claims the background as erased, so the system does not fill it before the picture is
      // drawn.
      return 1;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a command itself, so they are masked off before
      // comparing.
      switch (wparam & 0xFFF0) {
        case SC_MONITORPOWER:
          // Noted even when the command is refused below, because EndScreenSaver measures its
          // grace time from here.
          mMonitorPowerTick = mClock->GetTickCount();
          return mAllowMonitorPowerOff ? DefWindowProcW(window, message, wparam, lparam) : 0;
        case SC_SCREENSAVE:
          // No screen saver over a full-screen game.
          return mWindowIsWindowed ? DefWindowProcW(window, message, wparam, lparam) : 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // The flag changes on arrival, while its effects on focus and drawing wait for the queued
  // message. A played demo ignores the live change.
  if (message == WM_ACTIVATEAPP && !IsPlayingDemo() && window == mHWnd) mActive = wparam != 0;
  if (IsQueuedMessage(message)) {
    // A box is open over the full-screen window: input goes to it. A close
    // still waits for the loop, which would otherwise lose its window.
    if (mPopupOpen && message != WM_CLOSE) return DefWindowProcW(window, message, wparam, lparam);
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (keyDown || message == WM_KEYUP || message == WM_SYSKEYUP) {
      // These two follow the keys as they arrive. The widget manager's own key state lags behind
      // by whatever is still queued, so InterceptKeyDown gets these instead.
      if (wparam == VK_CONTROL) mCtrlDown = keyDown;
      if (wparam == VK_MENU) mAltDown = keyDown;
      // An intercepted press is never queued, but its release still is.
      if (keyDown && InterceptKeyDown(static_cast<int>(wparam), mCtrlDown, mAltDown)) return 0;
    }
    if (IsPlayingDemo()) {
      // The live keyboard steers the playback, not the program.
      if (message == WM_CHAR) mDemo->PlaybackKey(static_cast<wchar_t>(wparam));
      if (message == WM_KEYDOWN) DebugKeyDown(static_cast<int>(wparam));
    }
    // The message is queued during playback too; ProcessDeferredMessages then drops it unhandled,
    // apart from a close.
    if (!QueueMessage(window, message, wparam, lparam)) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_SYSKEYDOWN) {
      // No system menu; Alt+F4 still asks to close.
      return wparam == VK_F4 ? DefWindowProcW(window, message, wparam, lparam) : 0;
    }
    if (message == WM_CLOSE) {
      // The loop ends the application when it takes the close.
      CloseRequested();
      // Handing the close to DefWindowProcW would destroy the window at once, before the loop has
      // seen the request.
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// False when a timer message was dropped behind another.
bool LarkAppBase::QueueMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Nothing is added behind a waiting close. The message still counts as taken, so the caller does
  // not pass it to DefWindowProcW for that reason.
  if (!mDeferredMessages.empty() && mDeferredMessages.back().mMessage == WM_CLOSE) return true;
  // Only neighbours merge: timer, move, timer keeps both timers.
  if (message == WM_TIMER && !mDeferredMessages.empty() && mDeferredMessages.back().mMessage == WM_TIMER) return false;
  // Both display messages are handled alike, so one anywhere in the queue stands for the later
  // ones.
  if (IsDisplayMessage(message)) {
    for (const DeferredMessage& queued : mDeferredMessages) {
      if (IsDisplayMessage(queued.mMessage)) return true;
    }
  }
  mDeferredMessages.push_back({window, message, wparam, lparam});
  return true;
}

// Empties the queue from the front, or takes one message when single is set, and tells whether any
// remain.
bool LarkAppBase::ProcessDeferredMessages(bool single) {
  while (!mDeferredMessages.empty()) {
    const DeferredMessage message = mDeferredMessages.front();
    // Removed before it is handled, so messages that arrive during the handling find a consistent
    // queue and this one is not taken twice.
    mDeferredMessages.pop_front();
    // Recorded before it is handled, so records made by the handling, such as the mouse entering,
    // come after it in the demo.
    if (IsRecordingDemo() && !mShutdown) mDemo->RecordMessage(message);
    if (!IsPlayingDemo()) HandleDeferredMessage(message);
    // Closing ends a played demo as well.
    if (message.mMessage == WM_CLOSE && (message.mWindow == mHWnd || message.mWindow == mInvisHWnd)) {
      if (!mShutdown) nurax::default_log.message() << "Ending on the window's close request";
      mDemoEndedByClose = true;
      Shutdown();
    }
    if (single) break;
  }
  return !mDeferredMessages.empty();
}

void LarkAppBase::HandleDeferredMessage(const DeferredMessage& message) {
  switch (message.mMessage) {
    case WM_MOVE:
      // A full-screen window's moves must not replace the position remembered for windowed mode.
      if (message.mWindow == mHWnd && mWindowIsWindowed) {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(mHWnd, &placement);
        const UINT show = placement.showCmd;
        mMinimized = show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_FORCEMINIMIZE;
        UpdateFocusState();
        // A minimized or maximized window does not change the preferred position.
        if (show == SW_SHOWNORMAL || show == SW_SHOW) {
          mPreferredX = placement.rcNormalPosition.left;
          mPreferredY = placement.rcNormalPosition.top;
        }
        POINT origin;
        ClientToScreen(mHWnd, &origin);
        mClientOriginX = origin.x;
        mClientOriginY = origin.y;
      }
      break;
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
      mWidgetManager->SysColorChangedAll();
      mWidgetManager->MarkAllDirty();
      break;
    case WM_ACTIVATEAPP:
      if (message.mWindow != mHWnd || mCrashed || mShutdown) break;
      UpdateFocusState();
      if (mActive && !mWindowIsWindowed) mWidgetManager->MarkAllDirty();
      // Leaving for the browser is the sign that the page opened.
      if (mURLPending && !mActive) URLOpenSucceeded(mPendingURL);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HandleKeyDown(message);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      mWidgetManager->KeyUp(static_cast<int>(message.mWParam));
      break;
    case WM_CHAR:
      mWidgetManager->KeyChar(static_cast<wchar_t>(message.mWParam));
      break;
    case WM_TIMER:
      if (!mCrashed && mRunning) HandleTimer();
      break;
    case WM_MOUSEWHEEL: {
      // Whole notches, as the recorded form keeps them.
      const int notches = GET_WHEEL_DELTA_WPARAM(message.mWParam) / WHEEL_DELTA;
      mWidgetManager->MouseWheel(static_cast<std::int8_t>(notches));
      break;
    }
    case WM_MOUSEHOVER: {
      int x = GET_X_LPARAM(message.mLParam);
      int y = GET_Y_LPARAM(message.mLParam);
      mWidgetManager->RemapMouse(x, y);
      mWidgetManager->MouseHover(x, y);
      break;
    }
    case WM_MOUSELEAVE:
      mWidgetManager->RequestHover();
      break;
    default:
      if (message.mMessage >= WM_MOUSEMOVE && message.mMessage <= WM_MBUTTONUP) HandleMouseMessage(message);
      break;
  }
}

void LarkAppBase::HandleKeyDown(const DeferredMessage& message) {
  const int key = static_cast<int>(message.mWParam);
  // Alt+Enter switches between window and full screen unless one of them is forced. It returns
  // early, so the widgets do not get this Enter.
  if (message.mMessage == WM_SYSKEYDOWN && key == static_cast<int>(VK_RETURN) && !mForceFullScreen && !mForceWindowed) {
    SwitchScreenModeWindowed(!mWindowed);
    ResetKeysDown();
    return;
  }
  // Asks the widget manager rather than mCtrlDown and mAltDown, so the chord is judged by the key
  // messages handled up to this one.
  if (mWidgetManager->IsKeyDown(static_cast<int>(VK_CONTROL)) && mWidgetManager->IsKeyDown(static_cast<int>(VK_MENU))) {
    if (key == static_cast<int>(VK_RETURN) && !(mRecording && mLoadingMode)) {
      mCenterGameArea = !mCenterGameArea;
      SwitchScreenMode(mWindowed, true, true);
    } else if (key == 'D') {
      // The same D press goes on below, so the one that switches the developer keys on is also
      // offered to DebugKeyDown, and the one that switches them off reaches the widgets.
      mDebugKeysEnabled = !mDebugKeysEnabled;
      if (IsRecordingDemo()) mDemo->WriteOnRequest();
    }
  }
  const bool consumed = mDebugKeysEnabled && DebugKeyDown(key);
  if (!consumed) mWidgetManager->KeyDown(key);
}

void LarkAppBase::HandleMouseMessage(const DeferredMessage& message) {
  if (mCrashed) return;
  int x = GET_X_LPARAM(message.mLParam);
  int y = GET_Y_LPARAM(message.mLParam);
  mWidgetManager->RemapMouse(x, y);
  // Every mouse message first counts as a move, so the widgets know the position before a button
  // changes. The signed coordinates can be negative while the mouse is captured outside the
  // window.
  mWidgetManager->MouseMove(x, y);
  if (!mMouseIn) {
    if (IsRecordingDemo()) mDemo->RecordMouseInWindow(true);
    mMouseIn = true;
    ApplyCursor();
  }
  // Buttons are coded 1 for left, -1 for right and 3 for middle, with 2 and -2 for double-clicks;
  // bit is the released button's place in mDownButtons.
  int down = 0;
  int up = 0;
  int bit = 0;
  switch (message.mMessage) {
    case WM_LBUTTONDOWN:
      down = 1;
      break;
    case WM_LBUTTONDBLCLK:
      down = 2;
      break;
    case WM_RBUTTONDOWN:
      down = -1;
      break;
    case WM_RBUTTONDBLCLK:
      down = -2;
      break;
    case WM_MBUTTONDOWN:
      down = 3;
      break;
    case WM_LBUTTONUP:
      up = 1;
      bit = 1;
      break;
    case WM_RBUTTONUP:
      up = -1;
      bit = 2;
      break;
    case WM_MBUTTONUP:
      up = 3;
      bit = 4;
      break;
    default:
      // A plain move is complete at this point.
      return;
  }
  if (down != 0) {
    // Captured so that the release arrives even when the mouse has left the window by then.
    SetCapture(message.mWindow);
    mWidgetManager->MouseDown(x, y, down);
  } else {
    // The capture lasts while any button is held on a widget.
    if ((mWidgetManager->mDownButtons & ~bit) == 0) ReleaseCapture();
    mWidgetManager->MouseUp(x, y, up);
  }
}

void LarkAppBase::HandleTimer() {
  const std::uint32_t now = mClock->GetTickCount();
  // A gap of more than half a second starts a new streak. The unsigned differences here stay right
  // when the clock wraps at 2^32.
  if (now - mLastTimerTick > 500) mTimerStreakStart = now;
  mLastTimerTick = now;
  // A steady run of timer messages means the loop is not blocked by the
  // browser's start: the opening is judged by whether the focus went.
  if (mURLPending && now - mTimerStreakStart > 5000) {
    // Once the streak has passed 5 seconds, an opening counts as done after 8 seconds without
    // focus and as failed after 12 seconds with it; until then it stays pending.
    if (now - mURLOpenTime > 8000 && !mActive) {
      URLOpenSucceeded(mPendingURL);
    } else if (now - mURLOpenTime > 12000 && mActive) {
      URLOpenFailed(mPendingURL);
    }
  }
  CheckMouseInWindow();
}

// Timer messages come even when the mouse rests, so leaving is noticed.
void LarkAppBase::CheckMouseInWindow() {
  POINT cursor;
  const bool in = LivePointerInWindow(cursor);
  if (in == mMouseIn) return;
  if (IsRecordingDemo() && !mShutdown) mDemo->RecordMouseInWindow(in);
  // Only leaving is told to the widgets here; on entering they get their position with the next
  // mouse message.
  if (!in) {
    mWidgetManager->RemapMouse(cursor.x, cursor.y);
    mWidgetManager->MouseExit(cursor.x, cursor.y);
  }
  mMouseIn = in;
  ApplyCursor();
}

// Gives the pointer in client coordinates even when it lies outside, and (0, 0) when there is no
// device. It also refreshes the stored client origin.
bool LarkAppBase::LivePointerInWindow(POINT& client) {
  client = POINT{0, 0};
  if (!mD3DInterface) return false;
  POINT topLeft{0, 0};
  POINT bottomRight{mD3DInterface->mDisplayWidth, mD3DInterface->mDisplayHeight};
  ClientToScreen(mHWnd, &topLeft);
  ClientToScreen(mHWnd, &bottomRight);
  mClientOriginX = topLeft.x;
  mClientOriginY = topLeft.y;
  POINT cursor;
  GetCursorPos(&cursor);
  client = POINT{cursor.x - topLeft.x, cursor.y - topLeft.y};
  // WindowFromPoint makes a spot covered by another window count as outside. The left and top
  // edges belong to the area, the right and bottom ones do not.
  return mHWnd != nullptr && WindowFromPoint(cursor) == mHWnd && cursor.x >= topLeft.x && cursor.y >= topLeft.y &&
         cursor.x < bottomRight.x && cursor.y < bottomRight.y;
}

// Brings the widgets into line with the real mouse whatever mMouseIn said before. Unlike
// CheckMouseInWindow, it reports the position even when in or out has not changed, and records
// nothing.
void LarkAppBase::LivePointerTakesOver() {
  mWidgetManager->RemovePopup();
  POINT cursor;
  const bool in = LivePointerInWindow(cursor);
  mWidgetManager->RemapMouse(cursor.x, cursor.y);
  if (in) {
    mWidgetManager->MouseMove(cursor.x, cursor.y);
  } else {
    mWidgetManager->MouseExit(cursor.x, cursor.y);
  }
  mMouseIn = in;
  // The live pointer's own hover, where it rests.
  mWidgetManager->RequestHover();
  ApplyCursor();
}

bool LarkAppBase::IsSysCharConsumed(WPARAM character) {
  // No beep for Alt+Enter and Alt+R.
  return character == '\r' || character == 'r' || character == 'R';
}

// True means the message ends here with the given result; false lets WindowProc go on with it,
// even where it has just ended the screen saver.
bool LarkAppBase::ScreenSaverFilter(HWND window, UINT message, WPARAM wparam, LRESULT& result) {
  // Once closing has begun nothing is filtered, so the posted WM_CLOSE gets through to the queue.
  if (mScreenSaverClosing) return false;
  // Where the mouse rested when the screen saver started.
  if (!mScreenSaverStarted) {
    mScreenSaverStarted = true;
    GetCursorPos(&mScreenSaverMouse);
  }
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      if (wparam == 0) EndScreenSaver(window, message);
      return false;
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      EndScreenSaver(window, message);
      return false;
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_SCREENSAVE:
          result = 0;
          return true;
        default:
          return false;
      }
    case WM_MOUSEMOVE: {
      // Small jitters of the mouse do not end it.
      POINT position;
      GetCursorPos(&position);
      if (!(position == mScreenSaverMouse)) {
        ++mScreenSaverMoves;
        mScreenSaverMouse = position;
      }
      // Only real changes of position count, so the fourth one ends the screen saver; the moves
      // before it are swallowed and never reach the widgets.
      if (mScreenSaverMoves > 3) {
        EndScreenSaver(window, message);
        return false;
      }
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

void LarkAppBase::EndScreenSaver(HWND window, UINT message) {
  if (window != mHWnd) return;
  // Switching the monitor off sends messages that are no user's doing.
  const bool quiet = message == WM_CLOSE || message == WM_MOUSEMOVE || message == WM_ACTIVATE ||
                     message == WM_ACTIVATEAPP || message == WM_NCACTIVATE;
  // A tick of 0 means no monitor command has come yet. Key and button presses are not quiet, so
  // they end the screen saver even within the grace time.
  if (quiet && mMonitorPowerTick != 0 && mClock->GetTickCount() - mMonitorPowerTick < monitor_power_grace_ms) return;
  // Set before posting, so that further input does not post a second close.
  mScreenSaverClosing = true;
  PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace Lark
