// nurax::screens::ScreenSystem, the screen stack: show, show-modal and close
// commands queued at any time and applied at the start of each calculate
// step, visibility and focus of the stacked screens, lock and reset.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nurax::screens {

class Screen;

struct ScreenCommand {
  enum Kind : std::int32_t { show = 0, show_modal = 1, close = 2 };

  Kind kind = show;
  // For close, null means whichever screen is on top when it is applied.
  Screen* key = nullptr;
  // Keeps a screen to be shown alive while the command waits; empty for close.
  std::shared_ptr<Screen> screen;
};

class ScreenSystem {
 public:
  using Stack = std::vector<std::shared_ptr<Screen>>;

  ScreenSystem();
  // Drops the commands, then the stack, without screen hooks.
  virtual ~ScreenSystem();
  ScreenSystem(const ScreenSystem&) = delete;
  ScreenSystem& operator=(const ScreenSystem&) = delete;

  // The screen's system link is set at once; the command waits for calculate.
  void show(const std::shared_ptr<Screen>& screen);
  void show_modal(const std::shared_ptr<Screen>& screen);
  // Applies only when the screen is on top at that moment; null: the top.
  void close(Screen* screen);
  void close_top() { close(nullptr); }

  // Empty when the stack is.
  std::shared_ptr<Screen> top() const;
  // Bottom first.
  const Stack& stack() const;
  bool empty() const;
  // No command queued.
  bool idle() const;
  // The stack as the queued commands would leave it: shows push, closes pop
  // the top whatever their key.
  Stack stack_after_commands() const;
  // Whether applying the queue would bring a different non-modal screen up.
  bool top_changes() const;

  // While locked the top screen has no focus; commands and steps go on.
  void lock();
  void unlock();
  bool locked() const;
  // Drops every screen and command without screen hooks, then on_reset.
  void reset();
  // Applies the queued commands, then calculates the shown screens.
  void calculate();

 protected:
  virtual void on_show_requested(const std::shared_ptr<Screen>&) {}
  virtual void on_show_modal_requested(const std::shared_ptr<Screen>&) {}
  virtual void on_close_requested() {}
  virtual void on_changes_applied() {}
  virtual void on_screen_shown(const std::shared_ptr<Screen>&) {}
  virtual void on_modal_shown(const std::shared_ptr<Screen>&) {}
  // The closing screen is still the top of the stack.
  virtual void on_screen_closed() {}
  // After the screens' calculate, once per pass of a step.
  virtual void on_calculated() {}
  // False holds the queued commands back.
  virtual bool can_change() { return true; }
  virtual void on_reset() {}

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::screens
