// A message box drawn into a pixel window of its own, its text in an
// installed font: shown where the desktop's box cannot be (it is zenity's,
// which a minimal desktop lacks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/fonts/sys_font_face.h"
#include "framework/rect.h"
#include "platform/message_box.h"
#include "platform/window/pixel_window.h"

namespace Lark {

class PixelMessageBox {
 public:
  // Laid out for the request's text and buttons in the face.
  PixelMessageBox(const nurax::platform::MessageBoxRequest& request, const SysFontFace& face);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The buttons' places in the window, left to right.
  const std::vector<Rect>& ButtonRects() const { return mButtonRects; }

  // The box came on screen at `at` (PixelWindow::now's clock). Its window
  // drops the keys and clicks of its first moment; the focused button shows
  // its frame once they count.
  void Shown(std::uint32_t at);

  // The answer an event gives: Enter the focused button's (the default one
  // until Tab moves on), Escape and closing the window the cancel-like
  // one, a click on a button that button's; none while the box stays.
  std::optional<nurax::platform::MessageBoxAnswer> Answer(const nurax::platform::PixelWindowEvent& event);

  // The whole picture into pixels of Width() x Height(), as at `now`, and
  // when it changes by itself (the frame comes as answers begin to count):
  // the time to draw it again, none when only an event changes it. Both
  // from the one reading of the clock, so that a picture without the frame
  // always comes with the time to draw the frame.
  std::optional<std::uint32_t> Draw(std::vector<std::uint32_t>& pixels, std::uint32_t now = 0) const;

 private:
  nurax::platform::MessageBoxRequest mRequest;
  const SysFontFace& mFace;
  std::vector<nurax::platform::MessageBoxButton> mButtons;
  std::vector<std::wstring> mLines;
  std::vector<Rect> mButtonRects;
  std::size_t mFocus;
  std::optional<std::uint32_t> mShownAt;
  int mWidth = 0;
  int mHeight = 0;
};

// Shows the request in a window of its own and waits for the answer; none
// without a display or a font.
std::optional<nurax::platform::MessageBoxAnswer> ShowPixelMessageBox(const nurax::platform::MessageBoxRequest& request);

// Makes the program's boxes the desktop's box, and this one where that cannot show.
void InstallMessageBoxes();

}  // namespace Lark
