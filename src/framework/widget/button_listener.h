// Lark::ButtonListener: what a button tells its owner (presses, clicks,
// hover and hold ticks).
#pragma once

namespace Lark {

class ButtonListener {
 public:
  ButtonListener() = default;
  ButtonListener(const ButtonListener&) = default;
  ButtonListener& operator=(const ButtonListener&) = default;
  virtual ~ButtonListener() = default;

  // The signed click count: negative for the right button.
  virtual void ButtonPress(int id, int /*clickCount*/) { ButtonPress(id); }
  virtual void ButtonPress(int /*id*/) {}
  // Released over the button: the click.
  virtual void ButtonDepress(int /*id*/) {}
  // Every update while held with the mouse over the button.
  virtual void ButtonDownTick(int /*id*/) {}
  virtual void ButtonMouseEnter(int /*id*/) {}
  virtual void ButtonMouseLeave(int /*id*/) {}
  // In button coordinates.
  virtual void ButtonMouseMove(int /*id*/, int /*x*/, int /*y*/) {}
};

}  // namespace Lark
