// A plain window whose picture is a buffer of pixels the caller draws, with
// its input as simple events: for small programs of their own, such as the
// crash reporter, which cannot rely on the game's window and renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/focus_return.h"

namespace nurax::platform {

struct PixelWindowEvent {
  // end: the program is asked to end from outside (a logout, say), which
  // a window answers as with its default choice.
  enum class Kind { close, text, key, click, end };
  enum class Key { other, backspace, enter, escape, tab };
  Kind kind = Kind::close;
  std::string text;  // typed text, UTF-8
  Key key = Key::other;
  int x = 0;  // where a left button went down
  int y = 0;
  std::uint32_t time = 0;  // when it happened, on the clock of PixelWindow::now
};

class PixelWindow {
 public:
  // None without a display (no_display_reason says why).
  [[nodiscard]] static std::unique_ptr<PixelWindow> open(const std::string& title, int width, int height);
  ~PixelWindow();
  PixelWindow(const PixelWindow&) = delete;
  PixelWindow& operator=(const PixelWindow&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // 0xAARRGGBB, rows top to bottom; alpha is not shown.
  std::vector<std::uint32_t>& pixels() { return pixels_; }
  void present();
  // The next event of this window, without waiting; an end while a
  // request to end the program is pending.
  std::optional<PixelWindowEvent> poll();
  // The next event of this window, waiting for it.
  PixelWindowEvent wait();
  // The same, waiting at most until the clock reads `until`.
  std::optional<PixelWindowEvent> wait_until(std::uint32_t until);
  // Milliseconds since the video system started, as events are stamped.
  static std::uint32_t now();

 private:
  PixelWindow(void* window, int width, int height, bool typing_was_on, const FocusReturn& focus_return);

  void* window_;  // SDL_Window
  std::uint32_t id_;
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  // Whether the process took typed text before the window opened.
  bool typing_was_on_;
  // The keyboard, given back as the window goes.
  FocusReturn focus_return_;
};

}  // namespace nurax::platform
