// nurax::ob::gui::NewPlayerScreen: the modal screen that asks for a new
// player's name and hands it to its opener while the name passes the rule
// (not empty, no profile's name, at most 12 characters).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/screen_bases.h"

namespace nurax::lark {
class EditBox;
class ImageTextPushButton;
}  // namespace nurax::lark

namespace nurax::ob::core {
class Profiles;
}

namespace nurax::ob::gui {

class NewPlayerScreen : public BasicModalScreen {
 public:
  // Takes the name, or an empty one when the screen was cancelled.
  using NameCallback = std::function<void(const std::string& name)>;

  static constexpr const char* skin_key = "menu/new-player";
  static constexpr int name_limit = 12;

  // Not cancellable: "/cancel" is hidden, "/ok" centred and Escape ignored.
  static std::shared_ptr<NewPlayerScreen> create(ScreenSystem* system, bool cancellable);
  NewPlayerScreen(ScreenSystem* system, bool cancellable);
  ~NewPlayerScreen() override;

  // Replaces any earlier callback. The screen never closes itself: the
  // receiver closes it.
  void set_callback(NameCallback callback);

  // The name field takes the keyboard.
  void on_focus() override;
  // Escape and "/cancel": an empty name, only when cancellable.
  void on_cancel() override;
  // Enter and "/ok": the name, only while it passes the rule.
  void on_accept() override;
  // The field's text changed: "/ok" follows the rule.
  void on_name_changed();

  // The field's text as a player's name: control characters dropped, then
  // spaces trimmed at both ends, in narrow form.
  std::string name() const;
  // Not empty and no profile has exactly that name (letter case counts).
  bool name_allowed() const;
  static std::wstring clean_name(const std::wstring& text);

  bool cancellable() const { return cancellable_; }
  lark::EditBox& edit_box() const { return *edit_; }
  lark::ImageTextPushButton& ok_button() const { return *ok_; }
  lark::ImageTextPushButton& cancel_button() const { return *cancel_; }

 private:
  std::unique_ptr<lark::EditBox> edit_;
  std::unique_ptr<lark::ImageTextPushButton> ok_;
  std::unique_ptr<lark::ImageTextPushButton> cancel_;
  NameCallback callback_;
  bool cancellable_;
  // The session's store; null without a session controller.
  core::Profiles* profiles_ = nullptr;
};

}  // namespace nurax::ob::gui
