/*
 * Shows a block of centred lines that climbs and fades at constant rates. Updates change only
 * life, opacity and the bottom line's position; each draw lays the whole block out again from
 * these and the font's measurements.
 */
#include "gui/view/text_renderer.h"

#include "foundation/text.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"

namespace nurax::ob::gui {

TextRenderer::TextRenderer(GameDesktop* desktop, std::vector<std::string> lines, math::Point2<float> position,
                           boost::shared_ptr<Lark::Font> font, std::int32_t red, std::int32_t green, std::int32_t blue,
                           std::int32_t alpha)
    : BasicRenderer(desktop, render_layer::text),
      lines_(std::move(lines)),
      position_(position),
      red_(red),
      green_(green),
      blue_(blue),
      colour_alpha_(alpha),
      font_(std::move(font)) {}

TextRenderer::~TextRenderer() = default;

void TextRenderer::update(float dt) {
  life_ -= dt;
  // Opacity falls by 255 / 3 = 85 per second, so it reaches zero just as the life runs out.
  alpha_ += alpha_speed_ * dt;
  position_.y -= text_rise_speed * dt;
}

void TextRenderer::draw(Lark::Graphics& graphics) {
  graphics.SetDrawMode(0);
  graphics.SetFont(font_);
  graphics.SetColor(Lark::Color(red_, green_, blue_, static_cast<int>(alpha_)));
  // Without a font there is nothing to measure or draw with, but the text still ages and finishes.
  if (!font_) return;
  // Bottom line first, each further line one font height higher.
  float y = position_.y;
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    const std::wstring wide = to_wide(*line);
    // Each line is centred by its own width, so lines of different lengths share one middle.
    const float x = position_.x - static_cast<float>(font_->StringWidth(wide)) * 0.5f;
    graphics.DrawString(wide, static_cast<int>(x), static_cast<int>(y));
    y -= static_cast<float>(font_->GetHeight());
  }
}

}  // namespace nurax::ob::gui
