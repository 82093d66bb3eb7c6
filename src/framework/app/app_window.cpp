// The windows of LarkAppBase: their classes, the main window's placement in
// either mode, the device on it with the fall-back to the other mode, mode
// switches and the focus rule.
#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/log/log.h"
#include "framework/app/lark_app_base.h"
#include "platform/window/display.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_placement.h"

namespace Lark {

using namespace nurax::platform;

namespace {

RECT WorkArea() {
  RECT area;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) == FALSE) {
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return area;
}

}  // namespace

LRESULT LarkAppBase::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* app = reinterpret_cast<LarkAppBase*>(GetWindowLongW(window, GWL_USERDATA));
  if (app == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return app->WindowProc(window, message, wparam, lparam);
}

void LarkAppBase::RegisterWindowClasses() {
  // A second application object of the process finds them registered.
  WNDCLASSW main;
  main.style = CS_DBLCLKS;
  main.lpfnWndProc = &StaticWindowProc;
  main.lpszClassName = L"MainWindow";
  RegisterClassW(&main);
  WNDCLASSW invisible;
  invisible.lpfnWndProc = &StaticWindowProc;
  invisible.lpszClassName = L"InvisWindow";
  RegisterClassW(&invisible);
}

void LarkAppBase::BindWindow(HWND window) {
  if (window != nullptr) SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void LarkAppBase::UnbindAndDestroy(HWND& window) {
  if (window == nullptr) return;
  SetWindowLongW(window, GWL_USERDATA, 0);
  DestroyWindow(window);
  window = nullptr;
}

void LarkAppBase::MakeWindow() {
  if (mHWnd != nullptr) {
    UnbindAndDestroy(mHWnd);
    mWidgetManager->SetScreenImage(nullptr);
  }

  mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  if (mFullWidth > 0) {
    mWidth = mFullWidth;
    mFullWidth = 0;
  }
  if (mFullHeight > 0) {
    mHeight = mFullHeight;
    mFullHeight = 0;
  }
  mScreenOffset = {0, 0};
  if (mGameAreaWidth > 0 && mGameAreaHeight > 0 && mCenterGameArea) {
    mFullWidth = mWidth;
    mFullHeight = mHeight;
    mScreenOffset = {(mWidth - mGameAreaWidth) / 2, (mHeight - mGameAreaHeight) / 2};
    mWidth = mGameAreaWidth;
    mHeight = mGameAreaHeight;
  }

  DWORD style = WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  if (mAllowMaximizeBox) style |= WS_MAXIMIZEBOX;
  RECT outer{0, 0, mWidth, mHeight};
  AdjustWindowRect(&outer, style, FALSE);
  const int outerWidth = outer.right - outer.left;
  const int outerHeight = outer.bottom - outer.top;
  const RECT area = WorkArea();
  // A window larger than the screen would run off it: full screen scales the
  // picture to fit instead. The player's choice of a window stays for a
  // larger screen. A played demo keeps its window whatever the screen.
  const bool fits = window_fits(area, outerWidth, outerHeight);
  if (mWindowed && !fits && !mPlaying) {
    nurax::default_log.message() << "The window of " << outerWidth << "x" << outerHeight
                                 << " does not fit the screen's work area of " << area.right - area.left << "x"
                                 << area.bottom - area.top << ": full screen";
  }
  if ((mWindowed && fits) || mPlaying) {
    if (mPreferredX == -1) {
      mHWnd = CreateWindowExW(0, L"MainWindow", mTitle.c_str(), style, 64, 64, outerWidth, outerHeight, nullptr,
                              nullptr, nullptr, nullptr);
      const int x = area.left + (area.right - area.left - outerWidth) / 2;
      const int y = area.top + static_cast<int>(0.382 * (area.bottom - area.top - outerHeight));
      MoveWindow(mHWnd, x, y, outerWidth, outerHeight, FALSE);
    } else {
      // The remembered place may lie on a screen that is gone or was larger.
      const POINT at = place_inside(area, outerWidth, outerHeight, {mPreferredX, mPreferredY});
      mHWnd = CreateWindowExW(0, L"MainWindow", mTitle.c_str(), style, at.x, at.y, outerWidth, outerHeight, nullptr,
                              nullptr, nullptr, nullptr);
    }
    mWindowIsWindowed = true;
  } else {
    mHWnd = CreateWindowExW(WS_EX_TOPMOST, L"MainWindow", mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, mDesktopWidth,
                            mDesktopHeight, nullptr, nullptr, nullptr, nullptr);
    mWindowIsWindowed = false;
  }

  BindWindow(mHWnd);
  if (!StartDevice()) {
    DeviceFailed();
    return;
  }
  mDeviceFailures = 0;
  if (mShutdown) return;
  POINT origin;
  ClientToScreen(mHWnd, &origin);
  mClientOriginX = origin.x;
  mClientOriginY = origin.y;
  mActive = GetActiveWindow() == mHWnd;
  if (mMinimized) {
    if (mMuteOnLostFocus) Unmute(true);
    mMinimized = false;
    UpdateFocusState();
  }
  ReInitImages();
  mWidgetManager->SetScreenImage(mD3DInterface->GetScreenImage());
  mWidgetManager->MarkAllDirty();
  SetTimer(mHWnd, frame_timer_id, static_cast<UINT>(std::max(mFrameTime, 1)), nullptr);
}

bool LarkAppBase::StartDevice() {
  DeleteNativeImageData();
  mD3DInterface->Cleanup();
  mDeviceRunning = mHWnd != nullptr && mD3DInterface->Init(mHWnd, mWindowIsWindowed);
  RecordScreenMode();
  if (mDeviceRunning) {
    const AppRenderer& d3d = *mD3DInterface;
    mWidgetManager->SetMouseMapping(Rect(0, 0, d3d.mWidth, d3d.mHeight), d3d.mPresentationRect);
  }
  return mDeviceRunning;
}

void LarkAppBase::RecordScreenMode() {
  // A display that gives no rate paces as a common one would.
  mRefreshRate = mD3DInterface->mRefreshRate > 0 ? mD3DInterface->mRefreshRate : 60;
  if (IsRecordingDemo()) mDemo->RecordScreenMode();
}

// The other mode is tried at once; when it fails too, the user is told and
// the application ends before its loop.
void LarkAppBase::DeviceFailed() {
  if (mShutdown) {
    mDeviceFailures = 0;
    return;
  }
  ++mDeviceFailures;
  if (mDeviceFailures == 1) {
    if (mWindowIsWindowed) {
      mForceFullScreen = true;
    } else {
      mForceWindowed = true;
    }
    SwitchScreenModeWindowed(!mWindowIsWindowed);
    return;
  }
  if (mDeviceFailures == 2) {
    mForceWindowed = true;
    mForceFullScreen = false;
    SwitchScreenModeWindowed(true);
  }
  // A nested attempt may have ended the application already.
  if (mShutdown) return;
  if (!mDeviceMessageShown) {
    mDeviceMessageShown = true;
    // The reason first, in the log and on the terminal; the box's own words
    // only where a box can show (without a display they would come again on
    // the terminal, saying less). Without a display the reason is that
    // alone, not a want of 3D acceleration.
    const bool display = video_available();
    const std::string reason = display ? "the renderer could not be started" : no_display_reason();
    if (display) {
      nurax::default_error_log.message() << no_device_title << ": " << reason;
    } else {
      nurax::default_error_log.message() << reason;
    }
    std::fprintf(stderr, "%s: %s\n", mProductName.c_str(), reason.c_str());
    if (display) MessageBoxA(nullptr, no_device_text, no_device_title, MB_OK | MB_ICONERROR);
  }
  Shutdown();
}

void LarkAppBase::SwitchScreenMode(bool windowed, bool second, bool force) {
  if (mShutdown) return;
  nurax::default_log.message() << "LarkAppBase::SwitchScreenMode(" << static_cast<int>(windowed) << ", "
                               << static_cast<int>(second) << ", " << static_cast<int>(force);
  const bool wanted = mForceFullScreen ? false : windowed;
  if (wanted == mWindowed && !force) return;
  // A played demo keeps the window it was recorded in.
  mWindowed = mPlaying ? true : wanted;
  MakeWindow();
  if (mHWnd == nullptr || mShutdown) return;
  if (mURLPending) {
    ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
  } else {
    ShowWindow(mHWnd, SW_SHOWNORMAL);
    SetForegroundWindow(mHWnd);
  }
  if (mSoundManager) mSoundManager->SetCooperativeWindow(mHWnd, mWindowIsWindowed);
}

void LarkAppBase::UpdateFocusState() {
  const bool hasFocus = mActive && !mMinimized;
  if (hasFocus == mHasFocus) return;
  mHasFocus = hasFocus;
  if (hasFocus) {
    if (mMuteOnLostFocus) Unmute(true);
    mWidgetManager->GotFocus();
    GotFocus();
  } else {
    if (mMuteOnLostFocus) Mute(true);
    mWidgetManager->LostFocus();
    LostFocus();
    ReleaseCapture();
    mWidgetManager->ReleaseMouseButtons();
  }
}

void LarkAppBase::ResetKeysDown() {
  mWidgetManager->ClearKeysDown();
  mCtrlDown = false;
  mAltDown = false;
}

}  // namespace Lark
