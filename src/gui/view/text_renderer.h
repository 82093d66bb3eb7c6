// nurax::ob::gui::TextRenderer: a floating text of the playfield (points,
// bonus names, level-complete points) that rises and fades for 3 seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "framework/color.h"
#include "gui/view/basic_renderer.h"

namespace Lark {
class Font;
}

namespace nurax::ob::gui {

inline constexpr float text_life = 3.0f;
// Units per second, upwards.
inline constexpr float text_rise_speed = 15.0f;

class TextRenderer : public BasicRenderer {
 public:
  // The position is the centre of the bottom line's top edge; lines go
  // upwards from it, the first on top. The alpha given is not drawn.
  TextRenderer(GameDesktop* desktop, std::vector<std::string> lines, math::Point2<float> position,
               boost::shared_ptr<Lark::Font> font, std::int32_t red, std::int32_t green, std::int32_t blue,
               std::int32_t alpha);
  ~TextRenderer() override;

  bool is_finished() const override { return life_ <= 0.0f; }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float dt) override;
  bool visible_while_paused() const override { return false; }

  // Seconds since the text appeared.
  float age() const { return text_life - life_; }
  const std::vector<std::string>& lines() const { return lines_; }
  math::Point2<float> position() const { return position_; }
  float alpha() const { return alpha_; }
  // The colour as given, its alpha included.
  Lark::Color colour() const { return {red_, green_, blue_, colour_alpha_}; }

 private:
  std::vector<std::string> lines_;
  math::Point2<float> position_;
  float life_ = text_life;
  std::int32_t red_;
  std::int32_t green_;
  std::int32_t blue_;
  std::int32_t colour_alpha_;
  boost::shared_ptr<Lark::Font> font_;
  float alpha_ = 255.0f;
  float alpha_speed_ = -255.0f / text_life;
};

}  // namespace nurax::ob::gui
