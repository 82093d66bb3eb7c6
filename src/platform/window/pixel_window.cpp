#include "platform/window/pixel_window.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/termination_request.h"
#include "platform/window/display.h"
#include "platform/window/focus_return.h"
#include "platform/window/x_server_time.h"

namespace nurax::platform {

namespace {

// How often a waiting window looks for input: far below what a person notices.
constexpr auto wait_poll_period = std::chrono::milliseconds(20);

PixelWindowEvent::Key key_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_BACKSPACE:
      return PixelWindowEvent::Key::backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PixelWindowEvent::Key::enter;
    case SDLK_ESCAPE:
      return PixelWindowEvent::Key::escape;
    case SDLK_TAB:
      return PixelWindowEvent::Key::tab;
    default:
      return PixelWindowEvent::Key::other;
  }
}

}  // namespace

std::unique_ptr<PixelWindow> PixelWindow::open(const std::string& title, int width, int height) {
  if (!video_available()) return nullptr;
  // The picture goes to the window as it is, not through a renderer of its
  // own: under Xvfb such a renderer's picture never reached the screen, and
  // its OpenGL context would stand beside the game's.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    std::fprintf(stderr, "video: window '%s' not made: %s\n", title.c_str(), SDL_GetError());
    return nullptr;
  }
  // Noted before showing, which may take the keyboard focus.
  FocusReturn focus_return(window);
  SDL_ShowWindow(window);
  // Text input is one switch for the whole process: the game's own window
  // takes its typed letters through it too, so the window leaves it as it
  // found it.
  const bool typing_was_on = SDL_IsTextInputActive() == SDL_TRUE;
  if (!typing_was_on) SDL_StartTextInput();
  return std::unique_ptr<PixelWindow>(
      new PixelWindow(window, width, height, typing_was_on, focus_return, std::make_unique<XServerTime>(window)));
}

PixelWindow::PixelWindow(void* window, int width, int height, bool typing_was_on, const FocusReturn& focus_return,
                         std::unique_ptr<XServerTime> server_time)
    : window_(window),
      id_(SDL_GetWindowID(static_cast<SDL_Window*>(window))),
      width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFF0F0F0),
      typing_was_on_(typing_was_on),
      focus_return_(focus_return),
      server_time_(std::move(server_time)),
      shown_time_(server_time_->available() ? server_time_->now() : now()) {}

PixelWindow::~PixelWindow() {
  server_time_.reset();
  if (!typing_was_on_) SDL_StopTextInput();
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  focus_return_.give_back();
}

std::uint32_t PixelWindow::input_time(std::uint32_t read) {
  if (!server_time_->available()) return read;
  // Noted from the window system's event SDL hands over first; a key SDL
  // made up of its own counts as come now.
  const std::optional<std::uint32_t> noted = server_time_->take_input_time();
  return noted ? *noted : server_time_->now();
}

void PixelWindow::present() {
  auto* window = static_cast<SDL_Window*>(window_);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), width_ * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  SDL_UpdateWindowSurface(window);
}

std::optional<PixelWindowEvent> PixelWindow::poll() {
  SDL_Event event;
  // Only this window's own clicks and window events count: a quit request
  // of the whole program is left to the program. Keys and typed text count
  // on whichever of the program's windows holds the keyboard, or none (the
  // video system gives a window the focus a moment after the display does):
  // while this window waits, the others take no input, and without a window
  // manager nothing hands this one the keyboard back once another program
  // has put it on one of them.
  if (termination_pending()) return PixelWindowEvent{.kind = PixelWindowEvent::Kind::end};
  while (SDL_PollEvent(&event) != 0) {
    PixelWindowEvent out;
    switch (event.type) {
      case SDL_SYSWMEVENT:
        server_time_->note(event);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID != id_) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return out;
        // The picture is lost when the window is uncovered.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
        break;
      case SDL_TEXTINPUT:
        out.kind = PixelWindowEvent::Kind::text;
        out.text.assign(event.text.text, strnlen(event.text.text, sizeof event.text.text));
        return out;
      case SDL_KEYDOWN:
        out.kind = PixelWindowEvent::Kind::key;
        out.key = key_of(event.key.keysym.sym);
        out.time = input_time(event.key.timestamp);
        if (!after_first_moment(out.time, shown_time_)) break;
        return out;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID != id_ || event.button.button != SDL_BUTTON_LEFT) break;
        out.kind = PixelWindowEvent::Kind::click;
        out.x = event.button.x;
        out.y = event.button.y;
        out.time = input_time(event.button.timestamp);
        if (!after_first_moment(out.time, shown_time_)) break;
        return out;
      default:
        break;
    }
  }
  return std::nullopt;
}

PixelWindowEvent PixelWindow::wait() {
  for (;;) {
    if (std::optional<PixelWindowEvent> event = poll()) return *std::move(event);
    std::this_thread::sleep_for(wait_poll_period);
  }
}

std::optional<PixelWindowEvent> PixelWindow::wait_until(std::uint32_t until) {
  for (;;) {
    if (std::optional<PixelWindowEvent> event = poll()) return event;
    // Read as a difference, so that the clock's wrap does not end the wait.
    if (static_cast<std::int32_t>(now() - until) >= 0) return std::nullopt;
    std::this_thread::sleep_for(wait_poll_period);
  }
}

std::uint32_t PixelWindow::now() { return SDL_GetTicks(); }

}  // namespace nurax::platform
