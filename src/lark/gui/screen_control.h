// nurax::lark::ScreenControl, the root control of an adapter screen: it
// draws the screen's background (an animation or an image) and then the
// screen, puts the dark fader under a modal screen, answers every event and
// counts it handled for the screens below while its screen has the focus
// and is modal or on top, and turns Escape, Enter and unclaimed clicks on
// the focused top screen into the screen's hooks.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "lark/gui/control.h"

namespace Lark {
class Image;
class WidgetsFaderEffect;
}  // namespace Lark

namespace nurax::screens {
class Screen;
}

namespace nurax::lark {

class BasicScreen;

class ScreenControl : public Control {
 public:
  using FaderFactory = std::function<boost::shared_ptr<Lark::WidgetsFaderEffect>()>;

  ScreenControl(const std::string& skin_path, screens::Screen* screen);
  ~ScreenControl() override;

  // The screen the control was built for.
  screens::Screen* screen() const { return screen_; }
  // The same when it is an adapter screen, else null; only such a screen
  // gets the key, click, drawing and mouse hooks.
  BasicScreen* basic_screen() const;
  bool modal() const { return modal_; }
  // A modal root moves to the centre of the screen.
  void set_modal(bool modal);
  // Binds the control's skin values to the new path and reloads the
  // background.
  void set_skin_path(const std::string& skin_path);

  const boost::shared_ptr<Lark::Image>& background_image() const;
  void set_background_image(boost::shared_ptr<Lark::Image> image);
  // The player of an animated background; without an animation while the
  // background is an image or none.
  a3d::AnimationRender& animation_render() const;

  bool use_fader() const;
  void set_use_fader(bool use);
  void clear_use_fader() { set_use_fader(false); }
  // An empty factory gives the black fader back.
  void set_fader_factory(FaderFactory factory);
  virtual boost::shared_ptr<Lark::WidgetsFaderEffect> create_fader_effect();

  // The drawer made for the screen, empty until one is made.
  const std::shared_ptr<Control>& inactive_drawer() const;
  bool inactive_drawer_allowed() const;
  // Enables and shows an existing drawer, or disables and hides it; a
  // forbidden drawer is not made either.
  void allow_inactive_drawer();
  void forbid_inactive_drawer();

  // Select presses on the top screen are posted to the web statistics
  // under these while the location is not empty.
  void set_heatmap(const std::string& group, const std::string& location);

  // The base activation, then the background.
  void activate() override;

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;
  void on_update(float seconds) override;
  void on_draw(Lark::Graphics* g) override;
  void on_mouse_move(int x, int y) override;

 private:
  struct Impl;

  void load_background();
  // Whether the screen is the top screen of its system.
  bool screen_on_top() const;

  screens::Screen* screen_;
  bool modal_ = false;
  std::unique_ptr<Impl> impl_;
};

// Where a control of that size stands centred on the screen (skin screen
// size, less the screen offset); halves truncate towards zero.
math::Point2<int> centred_on_screen(const math::Dimensions2<int>& size);

// The inactive-screen drawer of a root control, made on the root's first
// update by the process's hook; an empty answer means the skin asks for
// none. Without an installed hook the common skin's grey drawer is made when
// the skin enables it (create_inactive_screen_drawer).
// A function that answers a shared pointer to a control of a derived class
// (the inactive-screen drawer maker) fits.
using InactiveDrawerFactory = std::function<std::shared_ptr<Control>(BasicScreen& screen)>;
// An empty factory removes the installed one.
void set_inactive_drawer_factory(InactiveDrawerFactory factory);
std::shared_ptr<Control> make_inactive_drawer(BasicScreen& screen);

}  // namespace nurax::lark
