/*
 * Turns widget events into calls on mPlayer, and the player's reports into dirty marks, cursor
 * changes and listener calls. mState and mPauseCount together decide whether the movie runs:
 * pauses nest, and playback resumes when the count returns to zero. Update first settles the pause
 * for lost focus, then looks for the end of the movie, then asks for a redraw. Mouse handlers go
 * through SendMouse, which shifts to window coordinates, and CheckCursor then takes over the
 * player's cursor.
 */
#include "framework/widget/flash_widget.h"

#include "framework/app/lark_app_base.h"
#include "framework/app/path_functions.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/flash_listener.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/messages.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// The cast gives null with no current application and also with one of another class, so callers
// test the result.
LarkAppBase* CurrentApp() { return dynamic_cast<LarkAppBase*>(AppHooks::Current()); }

}  // namespace

FlashWidget::FlashWidget(int id, FlashListener* listener, std::unique_ptr<FlashPlayer> player)
    : mId(id), mFlashListener(listener), mPlayer(player ? std::move(player) : std::make_unique<FlashPlayer>()) {
  // Made while the application has no focus: paused until it comes back,
  // and that pause counts like any other so that it is undone exactly once.
  const LarkAppBase* app = CurrentApp();
  if (app != nullptr && !app->mHasFocus) {
    mPausedForFocus = true;
    mPauseCount = 1;
  }
}

bool FlashWidget::LoadMovie(const std::string& path) {
  mPlayer->LoadMovie(GetFullPath(path));
  if (mPauseCount == 0 && !mPlayer->Play()) return false;
  // The pointer may already rest on the widget, so the new movie hears its position at once:
  // manager position 110,70 over a widget at 100,50 is passed as 10,20.
  if (mWidgetManager != nullptr && mIsOver) {
    const auto position = GetAbsPos();
    MouseMove(mWidgetManager->mLastMouseX - position.x, mWidgetManager->mLastMouseY - position.y);
  }
  mState = flash_state_playing;
  return true;
}

void FlashWidget::PauseAnimation() {
  const bool first = mPauseCount == 0;
  ++mPauseCount;
  // The count has already risen, so the matching unpause still balances; a stopped movie just
  // keeps its state.
  if (mState == flash_state_stopped) return;
  mState = flash_state_idle;
  if (first) mPlayer->StopPlay();
}

void FlashWidget::UnpauseAnimation() {
  --mPauseCount;
  if (mPauseCount == 0 && mState != flash_state_stopped) {
    mState = flash_state_playing;
    static_cast<void>(mPlayer->Play());  // a movie that cannot go on ends at the next update
  }
}

void FlashWidget::Update() {
  // No Widget::Update: the movie keeps its own time.
  LarkAppBase* app = mWidgetManager != nullptr ? mWidgetManager->mApp : CurrentApp();
  if (mAutoPause && app != nullptr) {
    if (!app->mHasFocus) {
      // The flag makes lost focus count once, however many updates pass. If the owner has paused
      // too, the count goes 1 to 2 and back to 1, and the owner's pause holds.
      if (!mPausedForFocus) {
        PauseAnimation();
        mPausedForFocus = true;
      }
      return;
    }
    if (mPausedForFocus) {
      UnpauseAnimation();
      mPausedForFocus = false;
    }
  }
  if (mState == flash_state_playing && !mPlayer->IsPlaying()) {
    // The state changes before the listener is called, so the end is reported once and a LoadMovie
    // made from the callback is not overwritten.
    mState = flash_state_stopped;
    if (mFlashListener != nullptr && mPauseCount == 0) mFlashListener->FlashAnimEnded(mId);
  }
  if (mFlashDirty) MarkDirty();
}

void FlashWidget::SysColorChanged() {
  mFlashDirty = true;
  mDirtyRect = GetRect();
  MarkDirty();
}

void FlashWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  mDirtyRect = GetRect();
  mPlayer->SetObjectRects(GetRect());
}

void FlashWidget::InvalidateFlashRect(const Rect* rect) {
  if (rect == nullptr) {
    mDirtyRect = GetRect();
  } else if (mFlashDirty) {
    // Grows the pending area to the box around both: 0,0 sized 10x10 joined with 5,5 sized 20x10
    // gives 0,0 sized 25x15.
    const int left = std::min(mDirtyRect.mX, rect->mX);
    const int top = std::min(mDirtyRect.mY, rect->mY);
    const int right = std::max(mDirtyRect.mX + mDirtyRect.mWidth, rect->mX + rect->mWidth);
    const int bottom = std::max(mDirtyRect.mY + mDirtyRect.mHeight, rect->mY + rect->mHeight);
    mDirtyRect = Rect(left, top, right - left, bottom - top);
  } else {
    mDirtyRect = *rect;
  }
  mFlashDirty = true;
}

void FlashWidget::InvalidateFlashRgn() {
  mDirtyRect = GetRect();
  mFlashDirty = true;
}

void FlashWidget::FSCommand(const std::vector<std::optional<std::string>>& arguments) {
  if (arguments.size() != 2 || !arguments[0] || !arguments[1]) return;
  if (mFlashListener != nullptr) mFlashListener->FlashCommand(mId, *arguments[0], *arguments[1]);
}

void FlashWidget::SendMouse(UINT message, WPARAM wparam, int x, int y) {
  const auto position = GetAbsPos();
  const int windowX = x + position.x;
  const int windowY = y + position.y;
  // Y goes in the high 16 bits, x in the low 16; the mask keeps a negative x from spilling into y.
  // Window position 9,19 packs to 19 * 65536 + 9 = 1245193.
  const auto packed = (static_cast<std::uint32_t>(windowY) << 16) | (static_cast<std::uint32_t>(windowX) & 0xFFFF);
  mPlayer->OnWindowMessage(message, wparam, static_cast<LPARAM>(packed));
}

void FlashWidget::MouseMove(int x, int y) {
  SendMouse(WM_MOUSEMOVE, 0, x, y);
  if (mIsOver) CheckCursor();
}

void FlashWidget::MouseDrag(int x, int y) {
  if (mWidgetManager == nullptr || (mWidgetManager->mActualDownButtons & 1) == 0) return;
  SendMouse(WM_MOUSEMOVE, MK_LBUTTON, x, y);
  CheckCursor();
}

void FlashWidget::MouseDown(int x, int y, int button, int /*clickCount*/) {
  if (button != 0) return;
  SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  CheckCursor();
}

void FlashWidget::MouseUp(int x, int y, int button, int /*clickCount*/) {
  if (button != 0) return;
  SendMouse(WM_LBUTTONUP, 0, x, y);
  CheckCursor();
}

void FlashWidget::MouseLeave() {
  MouseMove(-1, -1);
  // Cleared after the move, because CheckCursor may have set the override again during it.
  if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr) mWidgetManager->mApp->mOverrideCursor = nullptr;
  SetAppCursor(0);
}

void FlashWidget::CheckCursor() {
  const HCURSOR cursor = mPlayer->GetCursor();
  LarkAppBase* app = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
  if (cursor == nullptr) {
    mCurrentCursor = 0;
    if (app != nullptr) app->mOverrideCursor = nullptr;
    SetAppCursor(0);
  } else {
    if (app != nullptr) app->mOverrideCursor = cursor;
    mCurrentCursor = 1;
    SetAppCursor(1);
  }
}

void FlashWidget::DrawFlashImage(Graphics* g) {
  if (mHasBkgColor) {
    g->SetColor(mBkgColor);
    g->FillRect(0, 0, mWidth, mHeight);
  }
  if (mImage == nullptr) return;
  if (mImageRect.mWidth > 0 && mImageRect.mHeight > 0) {
    g->DrawImage(mImage, 0, 0, mImageRect);
  } else {
    g->DrawImage(mImage, 0, 0);
  }
}

}  // namespace Lark
