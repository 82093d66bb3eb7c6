// Lark::FlashWidget: a widget that plays a Flash movie through its player,
// pauses it while the application has no focus, forwards the left mouse
// button to it and tells a listener when the movie ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/color.h"
#include "framework/widget/flash_player.h"
#include "framework/widget/widget.h"

namespace Lark {

class FlashListener;
class MemoryImage;

inline constexpr int flash_state_idle = 0;
inline constexpr int flash_state_playing = 1;
inline constexpr int flash_state_stopped = 2;

class FlashWidget : public Widget {
 public:
  // Without a player of the caller's the null player is used.
  FlashWidget(int id, FlashListener* listener, std::unique_ptr<FlashPlayer> player = nullptr);

  using Widget::MouseDown;
  using Widget::MouseUp;
  using Widget::Resize;

  // The path is taken against the current folder. False when the movie
  // could not start.
  bool LoadMovie(const std::string& path);
  void PauseAnimation();
  void UnpauseAnimation();
  void CheckCursor();
  virtual void DrawFlashImage(Graphics* g);

  void Update() override;
  void SysColorChanged() override;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;

  // What the player reports: a region it drew into (null: all of it), and
  // a command of the movie with its arguments in event order (none for an
  // argument that is no text).
  void InvalidateFlashRect(const Rect* rect);
  void InvalidateFlashRgn();
  void FSCommand(const std::vector<std::optional<std::string>>& arguments);

  std::int32_t mState = flash_state_idle;
  std::int32_t mId;
  FlashListener* mFlashListener;
  std::unique_ptr<FlashPlayer> mPlayer;
  std::int32_t mPauseCount = 0;
  bool mPausedForFocus = false;
  Rect mDirtyRect;
  bool mFlashDirty = true;
  std::int32_t mCurrentCursor = 0;
  bool mAutoPause = true;
  MemoryImage* mImage = nullptr;
  Rect mImageRect;
  Color mBkgColor = Color(0, 0, 0);
  bool mHasBkgColor = false;

 private:
  void SendMouse(nurax::platform::UINT message, nurax::platform::WPARAM wparam, int x, int y);
};

}  // namespace Lark
