/*
 * Measures one line of text and renders it into an image of its own; both functions rely on the
 * same margin, since the size measured by the first is meant to be passed to the second.
 */
#include "lark/gui/spot_text_image.h"

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace nurax::lark {

namespace {

constexpr int margin = 10;

}  // namespace

math::Dimensions2<int> spot_text_size(Lark::Font& font, const std::wstring& text) {
  // A text 50 pixels wide in a font 12 high gives 70 by 12.
  return {font.StringWidth(text) + 2 * margin, font.GetHeight()};
}

std::unique_ptr<Lark::MemoryImage> render_spot_text(Lark::Font& font, const std::wstring& text,
                                                    const Lark::Color& color, const math::Dimensions2<int>& size) {
  auto image = std::make_unique<Lark::MemoryImage>();
  image->Create(size.width, size.height);
  Lark::Graphics g(image.get());
  font.DrawString(&g, margin, font.GetAscent(), text, color,
                  Lark::Rect(0, 0, font.StringWidth(text), font.GetHeight()));
  return image;
}

}  // namespace nurax::lark
