// nurax::lark::ScreenEffect, a show or close transition of an adapter
// screen, run and drawn by the screen's overlay control.
#pragma once

#include <cstdint>

namespace Lark {
class Graphics;
}

namespace nurax::lark {

class ScreenEffectControl;

class ScreenEffect {
 public:
  // The owner is a word the maker keeps for itself.
  explicit ScreenEffect(std::uint32_t owner = 0) : owner_(owner) {}
  virtual ~ScreenEffect() = default;
  ScreenEffect(const ScreenEffect&) = delete;
  ScreenEffect& operator=(const ScreenEffect&) = delete;

  virtual void stop() {}
  virtual void start() {}
  // The screen ends the effect once this answers false.
  virtual bool is_running() { return false; }
  virtual void update(float /*seconds*/) {}
  virtual void draw(Lark::Graphics* /*g*/) {}

  std::uint32_t owner() const { return owner_; }
  // The overlay that runs the effect; set by the screen.
  ScreenEffectControl* control() const { return control_; }
  void set_control(ScreenEffectControl* control) { control_ = control; }
  // Set by the screen while the effect is under way.
  bool running() const { return running_; }
  void set_running(bool running) { running_ = running; }

 private:
  std::uint32_t owner_;
  ScreenEffectControl* control_ = nullptr;
  bool running_ = false;
};

}  // namespace nurax::lark
