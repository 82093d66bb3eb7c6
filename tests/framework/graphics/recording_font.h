// A font for the text-writing tests: every character is `advance` pixels
// wide, and each DrawString is logged as "text@x,y rrggbb" with its clip and
// the destination it would draw into.
#pragma once

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"

namespace Lark {

class RecordingFont : public Font {
 public:
  explicit RecordingFont(int advance = 10) : advance(advance) {
    mAscent = 12;
    mAscentPadding = 2;
    mHeight = 16;
    mLineSpacingOffset = 2;  // line spacing 18, descent 4
  }

  int StringWidth(const std::wstring& text) override { return advance * static_cast<int>(text.size()); }
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override {
    std::ostringstream line;
    for (wchar_t c : text) line << static_cast<char>(c);
    line << '@' << x << ',' << y << ' ' << std::hex << std::setfill('0') << std::setw(6)
         << (static_cast<unsigned>(color.ToInt()) & 0xFFFFFFu);
    draws.push_back(line.str());
    clips.push_back(clip);
    destinations.push_back(g->mDestImage);
  }
  std::unique_ptr<Font> Duplicate() override { return std::make_unique<RecordingFont>(*this); }

  int advance;
  std::vector<std::string> draws;
  std::vector<Rect> clips;
  std::vector<Image*> destinations;
};

}  // namespace Lark
