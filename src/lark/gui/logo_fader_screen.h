// nurax::lark::LogoFaderScreen: the start-up logos, one after another on a
// plain background, each faded in, shown and faded out; a left click or a
// key ends the whole sequence while skipping is allowed. The screen ends
// when its queue runs dry.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <functional>
#include <memory>

#include "framework/color.h"
#include "lark/gui/basic_screen.h"

namespace Lark {
class Graphics;
class Image;
}  // namespace Lark

namespace nurax::lark {

namespace a3d {
class Animation;
}

class LogoFaderObject;

class LogoFaderScreen : public BasicScreen {
 public:
  using EndCallback = std::function<void()>;

  // The phases of the current logo.
  static constexpr int phase_idle = 0;
  static constexpr int phase_fade_in = 1;
  static constexpr int phase_show = 2;
  static constexpr int phase_fade_out = 3;

  // Black, skippable, 2 s for each phase; the root covers the window.
  LogoFaderScreen();
  ~LogoFaderScreen() override;

  // Appended at the back of the queue.
  void add_image(boost::shared_ptr<Lark::Image> image);
  void add_animation(boost::shared_ptr<a3d::Animation> animation);
  void add_object(std::shared_ptr<LogoFaderObject> logo);

  // The default length of the fade-in and show phases.
  void set_show_time(float seconds);
  // The default length of the fade-out phase and the length of both ramps.
  void set_fade_time(float seconds);
  float fade_time() const;

  void set_skippable(bool skippable);
  void clear_skippable() { set_skippable(false); }
  bool skippable() const;

  void set_background_color(const Lark::Color& color);
  // Called when the sequence ends in place of closing the screen.
  void set_on_end(EndCallback callback);

  std::size_t logo_count() const;
  int phase() const;
  // Seconds left in the current phase.
  float remaining() const;

  // Asks on_empty for logos; the root is not activated and no resource
  // group is waited for.
  void start() override;
  // The application is in loading mode while the screen is in the stack.
  void on_pushed() override;
  void on_popped() override;
  // Time passes only in updates that follow a draw.
  void calculate() override;
  void draw(Lark::Graphics* g) override;

  // The queue is empty: a chance to add the next logo.
  virtual void on_empty() {}

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
