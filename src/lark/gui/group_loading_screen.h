// nurax::lark::GroupLoadingScreen, what an adapter screen needs of the
// screen it puts up while its resource groups load, and the process's hook
// that makes one. The group resource manager's own loading screen derives
// from it and is installed through set_loading_screen_factory at start-up;
// until one is installed the hook makes none and screens start at once.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "lark/gui/basic_screen.h"

namespace nurax::lark {

class GroupLoadingScreen : public BasicScreen {
 public:
  using BasicScreen::BasicScreen;

  // The groups to wait for.
  virtual void set_groups(const std::set<std::string>& groups) = 0;
  // Called once every group has loaded.
  virtual void set_callback(std::function<void()> on_loaded) = 0;
};

using LoadingScreenFactory = std::function<std::shared_ptr<GroupLoadingScreen>()>;

// An empty factory removes the installed one.
void set_loading_screen_factory(LoadingScreenFactory factory);
// The installed factory's screen; empty when none is installed.
std::shared_ptr<GroupLoadingScreen> make_loading_screen();

}  // namespace nurax::lark
