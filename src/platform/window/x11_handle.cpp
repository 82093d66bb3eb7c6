/*
 * Asks SDL for a window's native handles and passes them on only under its X11 subsystem.
 */
#include "platform/window/x11_handle.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace nurax::platform {

std::optional<X11Handle> x11_handle(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Handle{info.info.x11.display, info.info.x11.window};
}

}  // namespace nurax::platform
