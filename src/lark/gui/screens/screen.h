// nurax::screens::Screen, the base of every screen of the screen stack: the
// hooks the stack calls and the shown, focused, modal and started states.
#pragma once

#include <memory>

namespace nurax::screens {

class ScreenSystem;

class Screen {
 public:
  Screen();
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Run by the stack at most once in the screen's life.
  virtual void start() {}
  // For derived screens; the stack never calls it.
  virtual void stop() {}
  virtual void on_pushed() {}
  virtual void on_popped() {}
  virtual void on_show() {}
  virtual void on_hide() {}
  virtual void on_focus() {}
  virtual void on_unfocus() {}
  // Once per step of the stack while shown; the frame time comes from the
  // application.
  virtual void calculate() {}

  bool is_shown() const;
  bool is_focused() const;
  // Set for good by the first show_modal.
  bool is_modal() const;
  bool is_started() const;
  // The system link is set and that system's top is this screen.
  bool is_top() const;
  bool has_system() const;
  // Null until a show command gave the screen to a system, null again once
  // it is closed.
  ScreenSystem* screen_system() const;

  // Queues closing this screen on its system; nothing without one.
  void close();

 private:
  friend class ScreenSystem;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::screens
