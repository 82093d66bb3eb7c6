// The movie player behind a Flash widget. This platform has no Flash: the
// null player loads nothing and never plays, so every movie ends at once.
#pragma once

#include <string>

#include "framework/rect.h"
#include "platform/win_types.h"
#include "platform/window/mouse.h"

namespace Lark {

class FlashPlayer {
 public:
  FlashPlayer() = default;
  FlashPlayer(const FlashPlayer&) = delete;
  FlashPlayer& operator=(const FlashPlayer&) = delete;
  virtual ~FlashPlayer() = default;

  virtual void LoadMovie(const std::string& /*absolutePath*/) {}
  // False when the movie could not start.
  virtual bool Play() { return true; }
  virtual void StopPlay() {}
  virtual bool IsPlaying() { return false; }
  // Mouse messages in window coordinates.
  virtual void OnWindowMessage(nurax::platform::UINT /*message*/, nurax::platform::WPARAM /*wparam*/,
                               nurax::platform::LPARAM /*lparam*/) {}
  virtual void SetObjectRects(const Rect& /*rect*/) {}
  // The player's own cursor; null while it shows the arrow.
  virtual nurax::platform::HCURSOR GetCursor() { return nullptr; }
};

}  // namespace Lark
