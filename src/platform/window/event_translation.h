// SDL events as window messages: key presses (system keys while Alt is held,
// the characters of Return, Backspace, Tab, Escape and Ctrl or Alt letters),
// text as character messages, buttons with double clicks, the wheel in
// units of 120, moves, sizes, minimising, focus as activation and close.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

union SDL_Event;

namespace nurax::platform {

// The window an SDL window id stands for.
struct TranslationTarget {
  HWND window = nullptr;       // null: the event is dropped
  bool double_clicks = false;  // its class asks for double clicks (CS_DBLCLKS)
  POINT origin;                // its client area's top-left on the screen
  POINT size;                  // its client area's width and height
};

class EventTranslator {
 public:
  using Lookup = std::function<TranslationTarget(std::uint32_t sdl_window_id)>;
  explicit EventTranslator(Lookup lookup) : lookup_(std::move(lookup)) {}

  // Appends the messages of one event (none for events without meaning to
  // the program); each message's time is `time`.
  void translate(const SDL_Event& event, DWORD time, std::vector<MSG>& out);

 private:
  void key(const SDL_Event& event, DWORD time, std::vector<MSG>& out);
  void text(const SDL_Event& event, DWORD time, std::vector<MSG>& out);
  void mouse(const SDL_Event& event, DWORD time, std::vector<MSG>& out);
  void window(const SDL_Event& event, DWORD time, std::vector<MSG>& out);
  WPARAM mouse_keys() const;

  Lookup lookup_;
  bool shift_ = false;
  bool control_ = false;
  bool alt_ = false;
  std::uint32_t buttons_ = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
  POINT mouse_;                // last position in client coordinates
};

}  // namespace nurax::platform
