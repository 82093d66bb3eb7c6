/*
 * Lays out and paints what the two dialog windows share, and keeps the scroll position of the text
 * field. DrawCrashDialog repaints the whole window, so the field's lines and the scroll bar have
 * to be drawn after it, on each redraw. The bar's parts are derived from crash_text_field at
 * compile time, and both Click and Draw use the same rectangles, so what is seen is what reacts.
 */
#include "framework/debug/crash_reporter_dialog.h"

#include <algorithm>

#include "framework/debug/crash_reporter_windows.h"

namespace Lark {

namespace {

constexpr std::uint32_t field_color = 0xFFFFFFFF;
constexpr std::uint32_t frame_color = 0xFF808080;
constexpr std::uint32_t track_color = 0xFFF8F8F8;
constexpr std::uint32_t arrow_off_color = 0xFFA0A0A0;
constexpr int field_margin = 4;
constexpr int text_indent = 6;
constexpr int smallest_thumb = 8;

// Shared by CrashFieldRows and DrawCrashFieldLines, so the number of rows counted matches the
// spacing drawn.
int FieldLineHeight(const SysFontFace& face) { return face.Height() + 1; }

// The scroll bar's whole height, inside the field's frame.
constexpr Rect scroll_bar{crash_text_field.mX + crash_text_field.mWidth - 1 - CrashScrollBar::width,
                          crash_text_field.mY + 1, CrashScrollBar::width, crash_text_field.mHeight - 2};
constexpr Rect up_arrow{scroll_bar.mX, scroll_bar.mY, CrashScrollBar::width, CrashScrollBar::width};
constexpr Rect down_arrow{scroll_bar.mX, scroll_bar.mY + scroll_bar.mHeight - CrashScrollBar::width,
                          CrashScrollBar::width, CrashScrollBar::width};

// A small triangle in the middle of the arrow button, its tip up or down.
void DrawArrow(CrashCanvas& canvas, const Rect& button, bool up, std::uint32_t color) {
  const int rows = 4;
  const int top = button.mY + (button.mHeight - rows) / 2;
  const int middle = button.mX + button.mWidth / 2;
  for (int row = 0; row < rows; ++row) {
    // Half the row's width without its middle pixel: upwards the rows are 1, 3, 5 and 7 pixels
    // wide, downwards the reverse.
    const int half = up ? row : rows - 1 - row;
    canvas.Fill(Rect(middle - half, top + row, 2 * half + 1, 1), color);
  }
}

}  // namespace

// Stops at the first face that fails, so after false the later faces have not been opened and the
// set is not to be drawn with.
bool CrashFaces::Open() {
  return normal.Open("Tahoma", 11, false, false, false) && bold.Open("Tahoma", 13, true, false, false) &&
         header.Open("Arial", 12, true, false, false) && fixed.Open("Courier New", 11, false, false, false);
}

std::size_t CrashFieldRows(const SysFontFace& face) {
  return static_cast<std::size_t>(std::max(1, (crash_text_field.mHeight - 2 * field_margin) / FieldLineHeight(face)));
}

void DrawCrashDialog(CrashCanvas& canvas, const CrashFaces& faces, const std::wstring& header,
                     std::span<const CrashButton> buttons) {
  canvas.Fill(Rect(0, 0, crash_dialog_width, crash_dialog_height), crash_face_color);
  int y = crash_header_field.mY + field_margin;
  for (const std::wstring& line : WrapText(faces.header, header, crash_header_field.mWidth - 2 * field_margin)) {
    canvas.Text(faces.header, crash_header_field.mX + field_margin, y, line, crash_text_color, crash_header_field);
    y += faces.header.Height() + 2;
  }
  canvas.Fill(crash_text_field, field_color);
  canvas.Frame(crash_text_field, frame_color);
  for (const CrashButton& button : buttons) canvas.Button(faces.header, button.mRect, button.mLabel);
}

void DrawCrashFieldLines(CrashCanvas& canvas, const SysFontFace& face, const std::vector<std::wstring>& lines,
                         std::size_t first, int width) {
  const Rect inside(crash_text_field.mX + 1, crash_text_field.mY + 1, width, crash_text_field.mHeight - 2);
  // A `first` at or past the end draws nothing, as the loop's end never exceeds the number of
  // lines.
  const std::size_t end = std::min(lines.size(), first + CrashFieldRows(face));
  int y = crash_text_field.mY + field_margin;
  for (std::size_t i = first; i < end; ++i, y += FieldLineHeight(face)) {
    canvas.Text(face, crash_text_field.mX + text_indent, y, lines[i], crash_text_color, inside);
  }
}

void CrashScrollBar::SetLines(std::size_t lines, std::size_t rows) {
  mLines = lines;
  // At least one row, which also keeps the divisor in Thumb above zero when there are no lines.
  mRows = std::max<std::size_t>(rows, 1);
  mFirst = std::min(mFirst, Last());
}

void CrashScrollBar::ScrollBy(std::ptrdiff_t lines) {
  const auto first = static_cast<std::ptrdiff_t>(mFirst) + lines;
  mFirst = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(first, 0)), Last());
}

bool CrashScrollBar::Click(int x, int y) {
  if (!scroll_bar.Contains(x, y)) return false;
  const auto page = static_cast<std::ptrdiff_t>(mRows);
  if (up_arrow.Contains(x, y)) {
    ScrollBy(-1);
  } else if (down_arrow.Contains(x, y)) {
    ScrollBy(1);
  } else if (Last() > 0) {
    // Both tests use the thumb as it was before the click, so one click moves at most one page. A
    // click on the thumb itself moves nothing.
    const Rect thumb = Thumb();
    if (y < thumb.mY) ScrollBy(-page);
    if (y >= thumb.mY + thumb.mHeight) ScrollBy(page);
  }
  return true;
}

Rect CrashScrollBar::Track() const {
  return Rect(scroll_bar.mX, up_arrow.mY + up_arrow.mHeight, width, down_arrow.mY - up_arrow.mY - up_arrow.mHeight);
}

// The thumb's share of the track is the share of lines in sight, and its top runs over what
// remains. The track is 132 high: 11 rows of 44 lines give a thumb of 33, and at the last
// position, 33, the top is 99 * 33 / 33 = 99, flush with the end. Long texts stop shrinking it at
// smallest_thumb.
Rect CrashScrollBar::Thumb() const {
  const Rect track = Track();
  const auto height = std::max(
      smallest_thumb, static_cast<int>(static_cast<std::size_t>(track.mHeight) * mRows / std::max(mLines, mRows)));
  const std::size_t last = Last();
  const int top = last == 0 ? 0 : static_cast<int>(static_cast<std::size_t>(track.mHeight - height) * mFirst / last);
  return Rect(track.mX, track.mY + top, width, height);
}

void CrashScrollBar::Draw(CrashCanvas& canvas, const SysFontFace& face) const {
  const bool scrolls = Last() > 0;
  canvas.Fill(Track(), track_color);
  for (const Rect& arrow : {up_arrow, down_arrow}) {
    canvas.Button(face, arrow, L"");
    DrawArrow(canvas, arrow, arrow == up_arrow, scrolls ? crash_text_color : arrow_off_color);
  }
  // Nothing to scroll: no thumb, as a disabled bar shows.
  if (scrolls) canvas.Button(face, Thumb(), L"");
}

}  // namespace Lark
