/*
 * Draws rectangles, single text lines and buttons into a pixel vector that the caller owns, and
 * splits longer text into lines by measured width. Fill and Text do all the pixel writing and cut
 * at the canvas edges; Frame and Button are built from them. TextWidth and WrapText touch no
 * pixels, they only add up the face's advances, so a caller wraps first and then draws line by
 * line.
 */
#include "framework/debug/crash_reporter_canvas.h"

#include <algorithm>
#include <initializer_list>

namespace Lark {

namespace {

constexpr std::uint32_t button_face = 0xFFE0E0E0;
constexpr std::uint32_t button_light = 0xFFFFFFFF;
constexpr std::uint32_t button_shadow = 0xFF808080;
constexpr std::uint32_t text_color = 0xFF000000;

// Mixes each colour channel separately and returns an opaque pixel; alpha 0 gives `under`, 255
// gives `color`. The 127 rounds to nearest: colour 10 over 0 at alpha 200 is (2000 + 127) / 255 =
// 8, where plain division would give 7.
std::uint32_t Blend(std::uint32_t under, std::uint32_t color, std::uint32_t alpha) {
  std::uint32_t result = 0xFF000000;
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t a = under >> shift & 0xFF;
    const std::uint32_t b = color >> shift & 0xFF;
    result |= (a * (255 - alpha) + b * alpha + 127) / 255 << shift;
  }
  return result;
}

}  // namespace

CrashCanvas::CrashCanvas(std::vector<std::uint32_t>& pixels, int width, int height)
    : mPixels(pixels), mWidth(width), mHeight(height) {}

void CrashCanvas::Fill(const Rect& rect, std::uint32_t color) {
  const int left = std::max(rect.mX, 0);
  const int top = std::max(rect.mY, 0);
  const int right = std::min(rect.mX + rect.mWidth, mWidth);
  const int bottom = std::min(rect.mY + rect.mHeight, mHeight);
  for (int y = top; y < bottom; ++y) {
    const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
    // A rectangle wholly left of the canvas has `right` below `left`; taking the larger of the two
    // makes the range empty instead of reversed.
    std::fill(mPixels.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(left)),
              mPixels.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(std::max(left, right))),
              color);
  }
}

void CrashCanvas::Frame(const Rect& rect, std::uint32_t color) {
  Fill(Rect(rect.mX, rect.mY, rect.mWidth, 1), color);
  Fill(Rect(rect.mX, rect.mY + rect.mHeight - 1, rect.mWidth, 1), color);
  Fill(Rect(rect.mX, rect.mY, 1, rect.mHeight), color);
  Fill(Rect(rect.mX + rect.mWidth - 1, rect.mY, 1, rect.mHeight), color);
}

void CrashCanvas::Text(const SysFontFace& face, int x, int y, const std::wstring& text, std::uint32_t color,
                       const Rect& clip) {
  const int left = std::max(clip.mX, 0);
  const int top = std::max(clip.mY, 0);
  const int right = std::min(clip.mX + clip.mWidth, mWidth);
  const int bottom = std::min(clip.mY + clip.mHeight, mHeight);
  if (left >= right || top >= bottom) return;
  // The buffer has the canvas's size, so one index serves both. Without the zeroing, the glyphs of
  // the previous call would be blended in again.
  mCoverage.assign(mPixels.size(), 0);
  int pen = x;
  for (const wchar_t c : text) {
    face.Render(c, mCoverage.data(), mWidth, pen, y + face.Ascent(), left, top, right - left, bottom - top);
    pen += face.Advance(c);
    if (pen >= right) break;
  }
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      const auto at =
          static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(column);
      const std::uint32_t alpha = mCoverage[at] >> 24;
      if (alpha != 0) mPixels[at] = Blend(mPixels[at], color, alpha);
    }
  }
}

void CrashCanvas::Button(const SysFontFace& face, const Rect& rect, const std::wstring& label) {
  Fill(rect, button_face);
  Fill(Rect(rect.mX, rect.mY, rect.mWidth, 1), button_light);
  Fill(Rect(rect.mX, rect.mY, 1, rect.mHeight), button_light);
  // The shadow edges go on after the light ones and so own the top right and bottom left corners.
  Fill(Rect(rect.mX, rect.mY + rect.mHeight - 1, rect.mWidth, 1), button_shadow);
  Fill(Rect(rect.mX + rect.mWidth - 1, rect.mY, 1, rect.mHeight), button_shadow);
  // A label wider than the button gets a negative offset: 120 pixels in 96 start 12 to the left,
  // and the clip cuts both ends.
  Text(face, rect.mX + (rect.mWidth - TextWidth(face, label)) / 2, rect.mY + (rect.mHeight - face.Height()) / 2, label,
       text_color, rect);
}

int TextWidth(const SysFontFace& face, const std::wstring& text) {
  int width = 0;
  for (const wchar_t c : text) width += face.Advance(c);
  return width;
}

// Fills each line greedily and, on overflow, goes back to the last break place. With one unit per
// character and width 5, "ab cde" overflows at "e": "ab" is stored, the blank dropped, and "cd"
// starts the next line. Empty text gives one empty line.
std::vector<std::wstring> WrapText(const SysFontFace& face, const std::wstring& text, int width) {
  std::vector<std::wstring> lines;
  std::wstring line;
  int lineWidth = 0;
  // The last place the line may break: before a blank, which is dropped,
  // or after a path separator, so that a long path is not broken inside a
  // name.
  std::size_t breakAt = std::wstring::npos;
  bool breakDropsBlank = false;
  for (const wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      breakAt = std::wstring::npos;
      continue;
    }
    const int advance = face.Advance(c);
    // An empty line takes any character, so one wider than the whole width still gets a line and
    // the loop moves on.
    if (lineWidth + advance > width && !line.empty()) {
      if (c == L' ') {
        // A blank at the break is dropped.
        lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
        breakAt = std::wstring::npos;
        continue;
      }
      std::wstring rest;
      if (breakAt != std::wstring::npos) {
        rest = line.substr(breakAt + (breakDropsBlank ? 1 : 0));
        line.resize(breakAt);
      }
      lines.push_back(std::move(line));
      line = std::move(rest);
      lineWidth = TextWidth(face, line);
      breakAt = std::wstring::npos;
    }
    if (c == L' ') {
      breakAt = line.size();
      breakDropsBlank = true;
    }
    line += c;
    lineWidth += advance;
    if (c == L'/' || c == L'\\') {
      breakAt = line.size();
      breakDropsBlank = false;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace Lark
