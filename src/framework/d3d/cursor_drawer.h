// Cursor drawers: what the renderer draws as the software cursor on top of
// every frame, advanced once per frame and drawn at the cursor position.
#pragma once

#include <boost/shared_ptr.hpp>

namespace Lark {

class Graphics;
class Image;

class BaseCursorDrawer {
 public:
  BaseCursorDrawer() = default;
  BaseCursorDrawer(const BaseCursorDrawer&) = delete;
  BaseCursorDrawer& operator=(const BaseCursorDrawer&) = delete;
  virtual ~BaseCursorDrawer() = default;

  // Seconds since the previous update.
  virtual void Update(float /*seconds*/) {}
  virtual void Draw(Graphics* graphics, int x, int y) = 0;
};

// Draws an image centred on the cursor position; nothing without an image.
class CursorImageDrawer : public BaseCursorDrawer {
 public:
  explicit CursorImageDrawer(const boost::shared_ptr<Image>& image) : mImage(image) {}

  void Draw(Graphics* graphics, int x, int y) override;

  boost::shared_ptr<Image> mImage;
};

}  // namespace Lark
