// nurax::lark::InactiveScreenDrawer, the control placed just in front of a
// screen's root that shows the screen as inactive while a modal screen
// covers it, and its grey variant that fades a grey copy of the screen in.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "lark/gui/control.h"

namespace Lark {
class Graphics;
class MemoryImage;
}  // namespace Lark

namespace nurax::lark {

class BasicScreen;

// Draws nothing itself and takes no input: the mouse passes through it.
class InactiveScreenDrawer : public Control {
 public:
  // Joins the container of the screen's root widget, drawn right after the
  // root (below any later sibling such as a modal screen's root); it stays
  // out of every tree while the root is in none.
  explicit InactiveScreenDrawer(BasicScreen& screen);

  BasicScreen& screen() const { return *screen_; }

 protected:
  // Puts the widget back right in front of the root's when it is not there
  // (the root left and rejoined the tree since); nothing while the root is
  // in no tree.
  void place_in_front_of_root();

 private:
  BasicScreen* screen_;
};

class InactiveScreenDrawer_BlackAndWhite : public InactiveScreenDrawer {
 public:
  // The fade time is the common skin's "alpha_inc_time" at the node, 1 s
  // without one.
  InactiveScreenDrawer_BlackAndWhite(BasicScreen& screen, const std::string& node);
  InactiveScreenDrawer_BlackAndWhite(BasicScreen& screen, float alpha_inc_time);

  // The grey copy; empty while the screen is not covered.
  const boost::shared_ptr<Lark::MemoryImage>& image() const { return image_; }
  // 0 to 255.
  float alpha() const { return alpha_; }
  float alpha_inc_time() const { return alpha_inc_time_; }

 protected:
  // Drops the copy while the screen is on top, hidden or on no system;
  // under a modal screen captures it once and fades it in (a fade time of
  // 0 or less shows it at once).
  void on_update(float seconds) override;
  void on_draw(Lark::Graphics* g) override;

 private:
  boost::shared_ptr<Lark::MemoryImage> image_;
  float alpha_ = 0;
  float alpha_inc_time_;
};

// Every pixel grey (0.6 green + 0.3 red + 0.1 blue, truncated), its alpha
// kept.
void convert_to_grey(Lark::MemoryImage& image);

// The node of the screen's drawer settings in the common skin.
std::string inactive_screen_drawer_node(const BasicScreen& screen);

// The root control's hook, called on its updates while it has no drawer and
// the drawer is allowed: a grey drawer when the common skin's "enabled" at
// inactive_screen_drawer_node reads true, given the root's position and
// size; empty otherwise (and without a common skin or a root), after which
// the root stops asking.
std::shared_ptr<InactiveScreenDrawer> create_inactive_screen_drawer(BasicScreen& screen);

}  // namespace nurax::lark
