// What the reporter's two 400 x 300 windows ("Fatal Error!" and "Error
// Details") share: their fonts, their layout (a header text on top, a framed
// text field, a row of buttons at the foot) and their drawing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "framework/debug/crash_reporter_canvas.h"
#include "framework/graphics/fonts/sys_font_face.h"
#include "framework/rect.h"

namespace Lark {

// Font heights as the original's points give them at 96 dots an inch.
struct CrashFaces {
  SysFontFace normal;  // Tahoma 8
  SysFontFace bold;    // Tahoma 10 bold
  SysFontFace header;  // Arial 9 bold
  SysFontFace fixed;   // Courier New 8
  // Only a face that fails to open is missing; fontconfig always offers one.
  [[nodiscard]] bool Open();
};

inline constexpr std::uint32_t crash_face_color = 0xFFF0F0F0;
inline constexpr std::uint32_t crash_text_color = 0xFF000000;

inline constexpr Rect crash_header_field{8, 8, 384, 84};
inline constexpr Rect crash_text_field{8, 92, 384, 168};
// The buttons at the foot: two side by side, or one across.
inline constexpr Rect crash_left_button{8, 268, 188, 24};
inline constexpr Rect crash_right_button{204, 268, 188, 24};
inline constexpr Rect crash_wide_button{8, 268, 384, 24};

struct CrashButton {
  Rect mRect;
  std::wstring mLabel;
};

// The lines of the text field that fit in it, in the face.
std::size_t CrashFieldRows(const SysFontFace& face);

// The window's face, the header text, the empty framed text field and the
// buttons (labels in the header face).
void DrawCrashDialog(CrashCanvas& canvas, const CrashFaces& faces, const std::wstring& header,
                     std::span<const CrashButton> buttons);
// The lines from `first` on in the text field, cut at `width` pixels from
// its left edge.
void DrawCrashFieldLines(CrashCanvas& canvas, const SysFontFace& face, const std::vector<std::wstring>& lines,
                         std::size_t first, int width);

// The vertical scroll bar at the right edge of the text field: arrows that
// move one line, and the track beside the thumb, which moves a field's
// worth.
class CrashScrollBar {
 public:
  static constexpr int width = 17;

  // `rows` lines in sight out of `lines`.
  void SetLines(std::size_t lines, std::size_t rows);
  std::size_t First() const { return mFirst; }
  // True when the click was on the bar (whether or not it moved).
  bool Click(int x, int y);
  // Its buttons as the canvas draws buttons, in the face.
  void Draw(CrashCanvas& canvas, const SysFontFace& face) const;

 private:
  std::size_t Last() const { return mLines > mRows ? mLines - mRows : 0; }
  void ScrollBy(std::ptrdiff_t lines);
  Rect Track() const;
  Rect Thumb() const;

  std::size_t mLines = 0;
  std::size_t mRows = 1;
  std::size_t mFirst = 0;
};

}  // namespace Lark
