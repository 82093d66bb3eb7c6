/*
 * Lays out a message box once, then redraws it and feeds it window events until one of them yields
 * an answer. The constructor fixes the wrapped lines, the size and the button places; Draw and
 * Answer both work from these, so what is clicked is what was painted. Only the focus and the time
 * of showing change afterwards. ShowPixelMessageBox runs the loop, and InstallMessageBoxes
 * registers it as the fallback.
 */
#include "framework/debug/pixel_message_box.h"

#include <algorithm>

#include "framework/app/string_conversion.h"
#include "framework/debug/crash_reporter_canvas.h"
#include "platform/window/message_box_sdl.h"

namespace Lark {

namespace {

using nurax::platform::MessageBoxAnswer;
using nurax::platform::PixelWindow;
using nurax::platform::PixelWindowEvent;

// Sizes as the system's own boxes have them.
constexpr int box_margin = 12;
constexpr int box_max_text_width = 420;
constexpr int box_min_width = 240;
constexpr int box_max_height = 560;
constexpr int box_button_width = 75;
constexpr int box_button_height = 23;
constexpr int box_button_gap = 8;
// 23 + 22 = 45: the button with 11 pixels above and below it.
constexpr int box_band_height = box_button_height + 2 * 11;
constexpr int box_font_height = 12;  // Tahoma 9 at 96 dots an inch
constexpr std::uint32_t box_text_area_color = 0xFFFFFFFF;
constexpr std::uint32_t box_band_color = 0xFFF0F0F0;
constexpr std::uint32_t box_text_color = 0xFF000000;
constexpr std::uint32_t box_focus_color = 0xFF0078D7;

// Used for both the box's height and the drawing step; the two must agree or the text won't fit
// its area.
int LineHeight(const SysFontFace& face) { return face.Height() + 2; }

}  // namespace

// The face is kept by reference and must outlive the box, while the request is copied. At least
// one button is needed, since Answer indexes the list by the focus and takes a remainder by its
// size.
PixelMessageBox::PixelMessageBox(const nurax::platform::MessageBoxRequest& request, const SysFontFace& face)
    : mRequest(request),
      mFace(face),
      mButtons(nurax::platform::message_box_buttons(request.buttons)),
      mLines(WrapText(face, StringToWString(request.text), box_max_text_width)),
      mFocus(nurax::platform::default_button_index(request)) {
  int textWidth = 0;
  for (const std::wstring& line : mLines) textWidth = std::max(textWidth, TextWidth(face, line));
  const int buttonCount = static_cast<int>(mButtons.size());
  // One gap fewer than buttons: two need 2 x 75 + 8 = 158. With margins that is 182, so under a
  // short text the minimum of 240 wins and the first button starts at 240 - 12 - 158 = 70.
  const int buttonsWidth = buttonCount * box_button_width + (buttonCount - 1) * box_button_gap;
  mWidth = std::max({textWidth + 2 * box_margin, buttonsWidth + 2 * box_margin, box_min_width});
  const int textHeight = static_cast<int>(mLines.size()) * LineHeight(face);
  // A text too long for the screen is cut; its end is in the log.
  mHeight = std::min(2 * box_margin + textHeight + box_band_height, box_max_height);
  // Right-aligned in the band, as the system's boxes have them.
  int x = mWidth - box_margin - buttonsWidth;
  const int y = mHeight - box_band_height + (box_band_height - box_button_height) / 2;
  for (int i = 0; i < buttonCount; ++i, x += box_button_width + box_button_gap) {
    mButtonRects.emplace_back(x, y, box_button_width, box_button_height);
  }
}

void PixelMessageBox::Shown(std::uint32_t at) { mShownAt = at; }

// Closing and ending differ: close gives the escape answer, end the default one. Tab alone changes
// state without answering, and wraps from the last button to the first; the caller must draw again
// to show it. Clicks beside the buttons and typed text leave the box open.
std::optional<MessageBoxAnswer> PixelMessageBox::Answer(const PixelWindowEvent& event) {
  switch (event.kind) {
    case PixelWindowEvent::Kind::close:
      return nurax::platform::escape_answer(mRequest);
    case PixelWindowEvent::Kind::end:
      return nurax::platform::default_answer(mRequest);
    case PixelWindowEvent::Kind::key:
      if (event.key == PixelWindowEvent::Key::enter) return mButtons[mFocus].answer;
      if (event.key == PixelWindowEvent::Key::escape) return nurax::platform::escape_answer(mRequest);
      if (event.key == PixelWindowEvent::Key::tab) mFocus = (mFocus + 1) % mButtons.size();
      return std::nullopt;
    case PixelWindowEvent::Kind::click:
      for (std::size_t i = 0; i < mButtonRects.size(); ++i) {
        if (mButtonRects[i].Contains(event.x, event.y)) return mButtons[i].answer;
      }
      return std::nullopt;
    case PixelWindowEvent::Kind::text:
      break;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> PixelMessageBox::Draw(std::vector<std::uint32_t>& pixels, std::uint32_t now) const {
  // The window's input clock starts as it came, a moment before the box
  // was shown: by the time the frame shows, keys and clicks count.
  const bool framed = !mShownAt || PixelWindow::after_first_moment(now, *mShownAt);
  CrashCanvas canvas(pixels, mWidth, mHeight);
  const Rect textArea(0, 0, mWidth, mHeight - box_band_height);
  canvas.Fill(textArea, box_text_area_color);
  canvas.Fill(Rect(0, textArea.mHeight, mWidth, box_band_height), box_band_color);
  // The text is clipped to the area inside the margins, so a cut text never runs into the button
  // band.
  const Rect textClip(box_margin, box_margin, mWidth - 2 * box_margin, textArea.mHeight - 2 * box_margin);
  int y = box_margin;
  for (const std::wstring& line : mLines) {
    // Lines starting below the clip are skipped. At the full height of 560 the clip covers 12 to
    // 503; with 16-pixel lines the 31st starts at 492 and is the last one drawn, partly cut.
    if (y >= textClip.mY + textClip.mHeight) break;
    canvas.Text(mFace, box_margin, y, line, box_text_color, textClip);
    y += LineHeight(mFace);
  }
  for (std::size_t i = 0; i < mButtons.size(); ++i) {
    const Rect& place = mButtonRects[i];
    canvas.Button(mFace, place, StringToWString(mButtons[i].label));
    // The frame lies one pixel outside the button on every side, 77 x 25 around 75 x 23, so it
    // doesn't cover the button's own edge.
    if (i == mFocus && framed)
      canvas.Frame(Rect(place.mX - 1, place.mY - 1, place.mWidth + 2, place.mHeight + 2), box_focus_color);
  }
  if (framed) return std::nullopt;
  // Reading mShownAt is valid here: without a time of showing, framed is true and the function has
  // already returned.
  return *mShownAt + PixelWindow::first_moment_ms;
}

// The order matters: the font is needed to measure the box, and the box's size to open the window.
// The face is declared first, so it is destroyed after the box that refers to it.
std::optional<MessageBoxAnswer> ShowPixelMessageBox(const nurax::platform::MessageBoxRequest& request) {
  SysFontFace face;
  if (!face.Open("Tahoma", box_font_height, false, false, false)) return std::nullopt;
  PixelMessageBox box(request, face);
  const std::unique_ptr<PixelWindow> window = PixelWindow::open(request.title, box.Width(), box.Height());
  if (!window) return std::nullopt;
  // Set before the first Draw, so that the first picture already takes the opening moment into
  // account.
  box.Shown(PixelWindow::now());
  for (;;) {
    const std::optional<std::uint32_t> redraw_at = box.Draw(window->pixels(), PixelWindow::now());
    window->present();
    const std::optional<PixelWindowEvent> event = redraw_at ? window->wait_until(*redraw_at) : window->wait();
    // A wait that ends without an event just leads to a new picture, which is how the focus frame
    // appears unprompted.
    if (!event) continue;
    if (const std::optional<MessageBoxAnswer> answer = box.Answer(*event)) return answer;
  }
}

void InstallMessageBoxes() {
  // The desktop's box is put in place here too, not only once the display is up,
  // so that it comes first for boxes shown before that.
  nurax::platform::install_desktop_message_box();
  nurax::platform::set_fallback_message_box(ShowPixelMessageBox);
}

}  // namespace Lark
