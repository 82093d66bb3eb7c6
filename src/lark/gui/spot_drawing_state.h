// What the spots share when drawing: rounding to whole pixels and
// milliseconds, and the tint and additive settings they put on a Graphics
// for one draw and take back afterwards.
#pragma once

#include "foundation/math/saturate.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"

namespace nurax::lark {

// (int)(value + 0.5), held within the int range.
inline int round_to_pixel(double value) { return math::saturated_int32(value + 0.5); }
inline int seconds_to_ms(double seconds) { return round_to_pixel(seconds * 1000); }

// A colour other than opaque white colourises the images drawn while this
// lives; the Graphics' colour and colourise flag are restored after.
class SpotTint {
 public:
  SpotTint(Lark::Graphics& g, const Lark::Color& color)
      : g_(g), changed_(color != Lark::Color::White), color_(g.GetColor()), colorize_(g.GetColorizeImages()) {
    if (!changed_) return;
    g.SetColor(color);
    g.SetColorizeImages(true);
  }
  ~SpotTint() {
    if (!changed_) return;
    g_.SetColor(color_);
    g_.SetColorizeImages(colorize_);
  }
  SpotTint(const SpotTint&) = delete;
  SpotTint& operator=(const SpotTint&) = delete;

 private:
  Lark::Graphics& g_;
  bool changed_;
  Lark::Color color_;
  bool colorize_;
};

// Additive drawing (mode 1) while this lives, when asked for.
class SpotAdditive {
 public:
  SpotAdditive(Lark::Graphics& g, bool additive) : g_(g), changed_(additive), mode_(g.GetDrawMode()) {
    if (changed_) g.SetDrawMode(1);
  }
  ~SpotAdditive() {
    if (changed_) g_.SetDrawMode(mode_);
  }
  SpotAdditive(const SpotAdditive&) = delete;
  SpotAdditive& operator=(const SpotAdditive&) = delete;

 private:
  Lark::Graphics& g_;
  bool changed_;
  int mode_;
};

}  // namespace nurax::lark
