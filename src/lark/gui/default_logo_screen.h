// nurax::lark::DefaultLogoScreen: the game's first screen. Its logos are the
// two splash images followed by what lies in "publisher/logo" and
// "data/logo", loaded in the background as the resource group
// "default_logo_screen"; skipping waits for the groups it was asked to
// preload.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "lark/gui/logo_fader_screen.h"

namespace nurax::lark {

class DefaultLogoScreen : public LogoFaderScreen {
 public:
  static constexpr const char* group_name = "default_logo_screen";

  // A logo found and not yet tried.
  struct PendingLogo {
    enum Kind { image = 0, animation = 1 };
    Kind kind = image;
    std::string path;
  };

  // Asks for the screen's group and keeps it on the group stack while the
  // screen is in the screen stack.
  DefaultLogoScreen();
  // Lets the screen's group go.
  ~DefaultLogoScreen() override;

  // A group to preload while the logos show; until every such group is
  // loaded the logos cannot be skipped.
  void add_required_group(const std::string& name);

  // Lists the logos and asks for their resources.
  void start() override;
  void calculate() override;
  // Takes the first pending logo whose resource loads.
  void on_empty() override;

  // Top-level files of the folder are image logos whatever their name;
  // the ".a3d" files of its sub-folders are animation logos. Linked folders
  // are not entered.
  void scan_folder(const std::string& folder, bool animations_only);
  // In the order they are tried.
  const std::deque<PendingLogo>& pending_logos() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
