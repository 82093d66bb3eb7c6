// nurax::ob::gui::SelectPlayerScreen: the modal list of the player profiles
// that makes the chosen one current and opens the new-player screen and the
// removal confirmation.
#pragma once

#include <memory>
#include <string>

#include "gui/screen_bases.h"

namespace nurax::lark {
class ImageTextPushButton;
class ListBox;
}  // namespace nurax::lark

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::gui {

class SelectPlayerScreen : public BasicModalScreen {
 public:
  static constexpr const char* skin_key = "menu/select-player";

  static std::shared_ptr<SelectPlayerScreen> create(ScreenSystem* system);
  explicit SelectPlayerScreen(ScreenSystem* system);
  ~SelectPlayerScreen() override;

  // Lists the profiles in the store's order and selects the last logged
  // player, else the first line.
  void on_focus() override;
  // "/ok" and "/remove-player" are enabled while a line is selected.
  void calculate() override;
  void on_cancel() override;
  // Enter and "/ok": the selected player.
  void on_accept() override;

  // Closes the screen and makes the profile of the line current; nothing
  // for -1. Also the list's double click.
  void select_player(int index);
  // "/new-player": a cancellable new-player screen over this one.
  void on_new_player();
  // The new-player screen's answer: a name adds the player, makes it
  // current and closes both screens; an empty one closes only the name
  // screen.
  void on_new_player_name(const std::string& name);
  // "/remove-player": the confirmation for the selected player.
  void on_remove_player();
  // Removes the profile of the line selected now.
  void on_remove_confirmed();

  lark::ListBox& list_box() const { return *list_; }
  lark::ImageTextPushButton& ok_button() const { return *ok_; }
  lark::ImageTextPushButton& new_player_button() const { return *new_player_; }
  lark::ImageTextPushButton& remove_player_button() const { return *remove_player_; }

 private:
  // Null while the screen is on no system or the system has no controller.
  core::Session* session() const;

  std::unique_ptr<lark::ImageTextPushButton> ok_;
  std::unique_ptr<lark::ImageTextPushButton> new_player_;
  std::unique_ptr<lark::ImageTextPushButton> remove_player_;
  std::unique_ptr<lark::ListBox> list_;
};

}  // namespace nurax::ob::gui
