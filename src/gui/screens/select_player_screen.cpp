/*
 * Shows the stored player profiles as lines of a list and switches, adds or removes players
 * through the session. on_focus() fills the list from the profile store; selection and removal
 * then use the line number directly as an index into that store. Answers from the name and
 * confirmation screens come back through callbacks that capture this screen. The handlers that
 * change profiles look the session up afresh and return early when there is none.
 */
#include "gui/screens/select_player_screen.h"

#include <boost/make_shared.hpp>
#include <cstdint>

#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "foundation/text.h"
#include "gui/screen_system.h"
#include "gui/screens/confirm_remove_player_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/session_controller.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/list_box.h"

namespace nurax::ob::gui {

std::shared_ptr<SelectPlayerScreen> SelectPlayerScreen::create(ScreenSystem* system) {
  return std::make_shared<SelectPlayerScreen>(system);
}

SelectPlayerScreen::SelectPlayerScreen(ScreenSystem* system)
    : BasicModalScreen(system, skin_key),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/ok")),
      new_player_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/new-player")),
      remove_player_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/remove-player")),
      list_(std::make_unique<lark::ListBox>(control().widget(), std::string(skin_key) + "/list-box")) {
  ok_->set_on_click([this] { on_accept(); });
  new_player_->set_on_click([this] { on_new_player(); });
  remove_player_->set_on_click([this] { on_remove_player(); });
  // A single click only selects the line.
  list_->set_on_double_click([this](int line) { select_player(line); });
}

// Defined here because the header only forward-declares the widget types, and unique_ptr needs
// them complete to delete them.
SelectPlayerScreen::~SelectPlayerScreen() = default;

core::Session* SelectPlayerScreen::session() const {
  const ScreenSystem* system = screen_system();
  if (system == nullptr || !system->session_controller()) return nullptr;
  return system->session_controller()->session();
}

void SelectPlayerScreen::on_focus() {
  BasicModalScreen::on_focus();
  // Emptied before the session check, so without a session no old lines stay behind.
  list_->clear();
  core::Session* current = session();
  if (current == nullptr) return;
  const core::Profiles& profiles = current->profiles();
  // Line i is profile i. select_player() and the removal rely on this, so sorting or skipping
  // lines here would make them pick the wrong profile.
  for (std::uint32_t i = 0; i < profiles.count(); ++i) list_->add_line(to_wide(profiles.at(i)->name()));
  const std::string last = current->last_profile_name();
  if (profiles.contains(last)) {
    // The shown line must match byte for byte: with "Bob" and "bob" both
    // listed, a search without case would find the wrong one, and a name
    // the list had to cut is not found at all.
    const int index = list_->GetLineIdx(to_wide(last));
    // If the name is not found, nothing is selected here although the profile exists; the
    // first-line fallback serves only a name that the store does not contain.
    if (index >= 0 && index < list_->line_count()) list_->SetSelect(index);
  } else if (list_->line_count() > 0) {
    list_->SetSelect(0);
  }
}

void SelectPlayerScreen::calculate() {
  BasicModalScreen::calculate();
  const bool selected = list_->selected_index() != -1;
  ok_->set_enabled(selected);
  remove_player_->set_enabled(selected);
}

void SelectPlayerScreen::on_cancel() {
  if (ScreenSystem* system = screen_system()) system->close_top();
}

void SelectPlayerScreen::on_accept() {
  // Enter is not tied to the state of "/ok", so the selection is checked here as well.
  if (list_->selected_index() != -1) select_player(list_->selected_index());
}

void SelectPlayerScreen::select_player(int index) {
  ScreenSystem* system = screen_system();
  core::Session* current = session();
  if (index < 0 || current == nullptr) return;
  // The session was fetched before this call, since session() returns null once the screen is on
  // no system.
  system->close_top();
  current->clear_profile();
  current->set_profile(current->profiles().at(static_cast<std::uint32_t>(index)));
}

void SelectPlayerScreen::on_new_player() {
  ScreenSystem* system = screen_system();
  if (system == nullptr || !system->session_controller()) return;
  const std::shared_ptr<NewPlayerScreen> screen = system->session_controller()->new_player_screen(true);
  screen->set_callback([this](const std::string& name) { on_new_player_name(name); });
  system->show_modal(screen);
}

void SelectPlayerScreen::on_new_player_name(const std::string& name) {
  ScreenSystem* system = screen_system();
  core::Session* current = session();
  if (current == nullptr) return;
  // Closes the name screen, which lies over this one, for an empty name too; the second
  // close_top() below then closes this screen.
  system->close_top();
  if (name.empty()) return;
  core::Profiles& profiles = current->profiles();
  profiles.add(boost::make_shared<core::Profile>(name));
  current->set_profile(profiles.find(name));
  system->close_top();
}

void SelectPlayerScreen::on_remove_player() {
  ScreenSystem* system = screen_system();
  core::Session* current = session();
  const int index = list_->selected_index();
  if (index < 0 || current == nullptr) return;
  const boost::shared_ptr<core::Profile> profile = current->profiles().at(static_cast<std::uint32_t>(index));
  if (!profile) return;
  // A non-null session proves that the system and its controller exist, because session() goes
  // through both; hence they are not checked again.
  const std::shared_ptr<ConfirmRemovePlayerScreen> confirmation =
      system->session_controller()->confirm_remove_player_screen(profile->name());
  confirmation->set_callback([this] { on_remove_confirmed(); });
  system->show_modal(confirmation);
}

void SelectPlayerScreen::on_remove_confirmed() {
  core::Session* current = session();
  const int index = list_->selected_index();
  if (index < 0 || current == nullptr) return;
  // Only the store changes here; the list matches it again once on_focus() has rebuilt the lines.
  current->profiles().remove(static_cast<std::uint32_t>(index));
}

}  // namespace nurax::ob::gui
