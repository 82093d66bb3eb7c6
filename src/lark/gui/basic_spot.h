// nurax::lark::BasicSpot: a light drawable that is not a widget, a rectangle
// and a visible flag that its owner draws and updates from its own hooks;
// the base of the text, image and animation spots.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"

namespace Lark {
class Graphics;
}

namespace nurax::lark {

// Left, top, right, bottom; width is right - left.
struct SpotRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend constexpr bool operator==(const SpotRect&, const SpotRect&) = default;
};

class BasicSpot {
 public:
  // An empty rectangle at (0, 0), visible.
  BasicSpot();
  BasicSpot(const BasicSpot&) = delete;
  BasicSpot& operator=(const BasicSpot&) = delete;
  virtual ~BasicSpot();

  // on_draw while visible.
  void draw(Lark::Graphics* g);
  // on_update; true when the picture changed.
  bool update(float seconds);

  const SpotRect& rect() const;
  // Moves the rectangle keeping its size; on_moved runs even when the
  // position stays, which derived spots rely on to reset sub-pixel state.
  void set_position(const math::Point2<int>& position);
  // Nothing when the size stays; otherwise on_resized.
  void set_dimensions(const math::Dimensions2<int>& dimensions);
  // Nothing when all four values stay; otherwise on_moved when the corner
  // moved, then on_resized when the size changed.
  void set_rect(const SpotRect& rect);
  math::Dimensions2<int> dimensions() const;

  void set_visible(bool visible);
  void hide() { set_visible(false); }
  bool visible() const;

 protected:
  virtual void on_draw(Lark::Graphics* g);
  virtual bool on_update(float seconds);
  virtual void on_moved();
  virtual void on_resized();

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
