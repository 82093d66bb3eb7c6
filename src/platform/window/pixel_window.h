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
  // When a key or click happened, on the clock of PixelWindow::shown_time.
  std::uint32_t time = 0;
};

class XServerTime;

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
  // The next event of this window, without waiting (keys typed on any of
  // the program's windows count as its own); an end while a request to end
  // the program is pending.
  std::optional<PixelWindowEvent> poll();
  // The next event of this window, waiting for it.
  PixelWindowEvent wait();
  // The same, waiting at most until now() reads `until`.
  std::optional<PixelWindowEvent> wait_until(std::uint32_t until);
  // Milliseconds since the video system started.
  static std::uint32_t now();
  // When the window came on screen, on the clock its keys and clicks are
  // stamped with: the X server's where there is one, which stamps them as
  // they come, not as the program reads them; else now()'s.
  std::uint32_t shown_time() const { return shown_time_; }

  // Showing itself, a window takes the keyboard (SDL gives it the focus
  // where no window manager runs) and comes under the pointer: a key or
  // click meant for another window in that moment (a player playing,
  // another box being answered) would act on it unread. poll() drops the
  // keys and clicks of a window's first first_moment_ms.
  static constexpr std::uint32_t first_moment_ms = 500;
  // Whether input at `time` came after the first moment of a window shown
  // at `shown`, on one clock: read as a difference, so that its wrap does
  // not hold the window, and input from before the window is not its.
  static bool after_first_moment(std::uint32_t time, std::uint32_t shown) {
    return static_cast<std::int32_t>(time - shown) >= static_cast<std::int32_t>(first_moment_ms);
  }

 private:
  PixelWindow(void* window, int width, int height, bool typing_was_on, const FocusReturn& focus_return,
              std::unique_ptr<XServerTime> server_time);
  // The time of a key or click SDL stamped at `read`.
  std::uint32_t input_time(std::uint32_t read);

  void* window_;  // SDL_Window
  std::uint32_t id_;
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  // Whether the process took typed text before the window opened.
  bool typing_was_on_;
  // The keyboard, given back as the window goes.
  FocusReturn focus_return_;
  std::unique_ptr<XServerTime> server_time_;
  std::uint32_t shown_time_ = 0;
};

}  // namespace nurax::platform
