// An installed font face found through fontconfig and rendered with
// FreeType at one pixel size: metrics, advances and glyph coverage.
#pragma once

#include <cstdint>
#include <string>

namespace Lark {

class SysFontFace {
 public:
  // An unopened face measures and draws nothing.
  SysFontFace() = default;
  SysFontFace(const SysFontFace&) = delete;
  SysFontFace& operator=(const SysFontFace&) = delete;
  ~SysFontFace();

  // The face fontconfig picks for the name, weight and slant (it always
  // picks one), at pixelHeight pixels per em; false with the reason logged.
  [[nodiscard]] bool Open(const std::string& faceName, int pixelHeight, bool bold, bool italic, bool underline);
  bool IsOpen() const { return mFace != nullptr; }

  int Ascent() const { return mAscent; }
  // Ascender to descender, without the line gap.
  int Height() const { return mHeight; }
  // Whole pixels, hinted, without kerning.
  int Advance(wchar_t c) const;
  // Whether the face has a glyph of its own for c.
  bool HasChar(wchar_t c) const;
  // Draws c white with its coverage as alpha into pixels (width x height,
  // 0xAARRGGBB), pen at (penX, baseline), kept inside cell.
  void Render(wchar_t c, std::uint32_t* pixels, int width, int penX, int baseline, int cellX, int cellY, int cellWidth,
              int cellHeight) const;

 private:
  void* mLibrary = nullptr;  // FT_Library
  void* mFace = nullptr;     // FT_Face
  int mAscent = 0;
  int mHeight = 0;
  bool mUnderline = false;
  int mUnderlinePosition = 0;   // pixels below the baseline
  int mUnderlineThickness = 0;  // pixels
};

}  // namespace Lark
