// The cached picture of one line of text that the text spots draw each
// frame: its size rule and its rendering, with a 10-pixel margin each side.
#pragma once

#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "framework/color.h"

namespace Lark {
class Font;
class MemoryImage;
}  // namespace Lark

namespace nurax::lark {

// The text's width + 20 by the font's height.
math::Dimensions2<int> spot_text_size(Lark::Font& font, const std::wstring& text);

// A new image of the size with the text drawn at x = 10 on the font's
// ascent, clipped to the text's own width and the font's height.
std::unique_ptr<Lark::MemoryImage> render_spot_text(Lark::Font& font, const std::wstring& text,
                                                    const Lark::Color& color, const math::Dimensions2<int>& size);

}  // namespace nurax::lark
