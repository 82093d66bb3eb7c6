// The X display and window under an SDL window, for the few things SDL does
// not do itself (the keyboard focus given back, the server's clock).
#pragma once

#include <optional>

struct SDL_Window;

namespace nurax::platform {

struct X11Handle {
  void* display;         // Display*
  unsigned long window;  // the X window
};

// None off X.
std::optional<X11Handle> x11_handle(SDL_Window* window);

}  // namespace nurax::platform
