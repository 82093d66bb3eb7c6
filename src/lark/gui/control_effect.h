// nurax::lark::ControlEffect, a show or hide transition of one control: the
// control starts it from set_visible and runs its update and drawing in
// place of, or before, its own.
#pragma once

namespace Lark {
class Graphics;
}

namespace nurax::lark {

class Control;

class ControlEffect {
 public:
  ControlEffect() = default;
  ControlEffect(const ControlEffect&) = delete;
  ControlEffect& operator=(const ControlEffect&) = delete;
  virtual ~ControlEffect() = default;

  virtual void draw(Lark::Graphics* g) = 0;
  virtual void update(float seconds) = 0;
  // False: the control's own drawing (or update) is left out while the
  // effect runs.
  virtual bool draws_control() = 0;
  virtual bool updates_control() = 0;
  virtual bool is_finished() = 0;
  // Prepares a show (true) or a hide (false) transition.
  virtual void begin(bool show) = 0;
  virtual void start() = 0;

  // Set by the control while a transition runs.
  bool showing = false;
  bool hiding = false;
  // Set when the effect is installed on a control.
  Control* control = nullptr;
};

}  // namespace nurax::lark
