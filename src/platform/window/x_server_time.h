// The X server's clock, which stamps each key and click as the server takes
// it: a window that reads its input late (its process held up a moment on
// a loaded machine) still knows when each came, and so whether it came
// before the window could have been seen.
#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace nurax::platform {

// The property of the window touched to read the server's time: there from
// the first reading on, which a window makes as it shows.
inline constexpr const char* server_time_property = "_NURAX_SERVER_TIME";

class XServerTime {
 public:
  // For the window; off X there is no such clock (available() is false).
  // While it lives SDL hands over the window system's own events, which it
  // leaves as it found them after.
  explicit XServerTime(SDL_Window* window);
  ~XServerTime();
  XServerTime(const XServerTime&) = delete;
  XServerTime& operator=(const XServerTime&) = delete;

  bool available() const { return display_ != nullptr; }
  // The server's time now: a property of the window touched, and the
  // server's notice of it read back.
  std::uint32_t now() const;
  // Notes the time of a key going down in any window of the program, or a
  // button in this one, from the window system's event SDL hands over
  // before its own.
  void note(const SDL_Event& event);
  // The time noted for the key or click SDL reports next; once.
  std::optional<std::uint32_t> take_input_time();

 private:
  void* display_ = nullptr;    // Display*
  unsigned long window_ = 0;   // the X window
  unsigned long touched_ = 0;  // the property's atom
  bool handed_over_before_ = false;
  std::optional<std::uint32_t> input_time_;
};

}  // namespace nurax::platform
