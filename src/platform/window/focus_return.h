// The keyboard focus around a small window of the program's own (a message
// box). Where no window manager runs, SDL gives a window it shows the X
// keyboard focus itself, to revert to nothing when the window goes: the
// window that had the focus before (the game's, or another program's) then
// gets no key until something gives it back. This gives it back.
#pragma once

struct SDL_Window;

namespace nurax::platform {

class FocusReturn {
 public:
  // Notes who holds the focus on the window's display; taken before the
  // window is shown. Nothing is noted off X.
  explicit FocusReturn(SDL_Window* window);

  // After the window has gone: when no window holds the focus (nothing,
  // or the pointer root X reverts to), it goes back to the window noted
  // (while that is still shown), else to wherever the pointer is.
  void give_back() const;

 private:
  void* display_ = nullptr;   // the X display SDL's window is on
  unsigned long before_ = 0;  // the X window that held the focus, or X's None or PointerRoot
};

}  // namespace nurax::platform
