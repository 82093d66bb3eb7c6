// nurax::lark::BasicScreen, the adapter's screen: a screen of the stack whose
// content is one root control built from the screen's skin path. It keeps
// the root's widget tree off until shown, starts after its resource groups
// have loaded, places the root (centred when modal), keeps its resource
// group on the group stack while pushed, and runs show and close effects.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "foundation/dimensions2.h"
#include "lark/gui/control.h"
#include "lark/gui/screens/screen.h"

namespace Lark {
class Graphics;
}

namespace nurax::lark {

class BasicScreen_Impl_;
class GroupLoadingScreen;
class ScreenEffect;
class ScreenEffectControl;

class BasicScreen : public screens::Screen {
 public:
  using ResourceGroups = std::set<std::string>;

  // An empty skin path: nothing is loaded, the root is built from no path.
  BasicScreen();
  // Loads the skin's resource group of the path, builds the root from it.
  explicit BasicScreen(const std::string& skin_path);
  // The given control is the root (null leaves the screen without one); it
  // is bound to the skin path when that is not empty and it is a root
  // ScreenControl.
  BasicScreen(const std::string& skin_path, std::unique_ptr<Control> root);
  // Releases the skin's resource group of the path.
  ~BasicScreen() override;

  // Collects the resource groups; with any, a loading screen is shown first
  // and activates the root when they have loaded. Without one, the root is
  // activated at once.
  void start() override;
  void stop() override;
  void on_pushed() override;
  void on_popped() override;
  // Switches the root's tree on; a modal root is centred.
  void on_show() override;
  void on_hide() override;
  void on_focus() override;
  // Ends the effects that have finished.
  void calculate() override;

  // Called by the adapter screen system around adding the root widget to
  // the widget manager and after taking it out.
  virtual void on_before_widget_added() {}
  // Starts the show effect.
  virtual void on_widget_added();
  virtual void on_widget_removed() {}
  // Places the root: centred when modal, else at the screen's origin.
  virtual void layout();
  // Activates the root once.
  virtual void activate_control();
  // The screen shown while the resource groups load; the base asks the
  // process's loading-screen factory (group_loading_screen.h).
  virtual std::shared_ptr<GroupLoadingScreen> create_loading_screen();
  // Adds the screen's resource group when it has one.
  virtual void collect_resource_groups(ResourceGroups& groups);

  // Called by the root control while the screen is on top.
  virtual void on_cancel() {}
  virtual void on_accept() {}
  virtual void on_click() {}
  // After the root control's background.
  virtual void draw(Lark::Graphics* /*g*/) {}
  virtual void on_mouse_move(int /*x*/, int /*y*/) {}

  // The effects are not owned: the screen that makes one keeps it alive
  // until its stop.
  virtual ScreenEffect* create_show_effect() { return nullptr; }
  virtual void on_show_effect_finished() {}
  virtual ScreenEffect* create_close_effect() { return nullptr; }
  virtual void on_close_effect_finished() {}

  // The root control; raises "There is no control installed." when none.
  Control& control() const;
  bool has_control() const;
  // Replaces the root; the new one is placed and its widget flags set as the
  // screen's state asks.
  void set_control(std::unique_ptr<Control> root);
  const std::string& skin_path() const;
  // The root control's size.
  math::Dimensions2<int> dimensions() const;
  void set_control_visible(bool visible);
  void hide_control();
  // Keeps the mouse off the whole screen while set.
  void block_mouse(bool block);

  using screens::Screen::close;
  // Runs the close effect and closes when it ends; without one, closes at
  // once when asked to, else does nothing.
  void close(bool close_at_once);
  // The overlay that runs the effects, and whether it is in the widget
  // manager.
  ScreenEffectControl& effect_overlay() const;
  bool effect_overlay_shown() const;

  const std::string& resource_group() const;
  // Moves the screen's place on the group stack to the new group while the
  // screen is on a screen system.
  void set_resource_group(const std::string& name);
  // The groups collected when the screen last started.
  const ResourceGroups& resource_groups() const;

 private:
  std::unique_ptr<BasicScreen_Impl_> impl_;
};

}  // namespace nurax::lark
