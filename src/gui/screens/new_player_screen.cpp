/*
 * Runs the name entry dialog: each edit of the field is cleaned and checked, and the result
 * switches the OK button. Accepting hands the cleaned name to the callback, and cancelling hands
 * over an empty string. The same check guards the button and the accept path, so both follow one
 * rule.
 */
#include "gui/screens/new_player_screen.h"

#include "core/profiles.h"
#include "foundation/text.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
#include "lark/gui/edit_box.h"
#include "lark/gui/image_text_push_button.h"

namespace nurax::ob::gui {

namespace {

// C0 controls, DEL and the C1 controls: nothing a name may keep.
bool is_control(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::shared_ptr<NewPlayerScreen> NewPlayerScreen::create(ScreenSystem* system, bool cancellable) {
  return std::make_shared<NewPlayerScreen>(system, cancellable);
}

NewPlayerScreen::NewPlayerScreen(ScreenSystem* system, bool cancellable)
    : BasicModalScreen(system, skin_key),
      edit_(std::make_unique<lark::EditBox>(control().widget(), std::string(skin_key) + "/edit")),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/ok")),
      cancel_(std::make_unique<lark::ImageTextPushButton>(&control(), std::string(skin_key) + "/cancel")),
      cancellable_(cancellable) {
  // Without a session controller profiles_ stays null, and name_allowed then skips the duplicate
  // check.
  if (system != nullptr && system->session_controller()) profiles_ = system->session_controller()->profiles();
  ok_->set_on_click([this] { on_accept(); });
  cancel_->set_on_click([this] { on_cancel(); });
  edit_->set_callback([this] { on_name_changed(); });
  edit_->set_limit(name_limit);
  if (!cancellable_) {
    // Centres the button and keeps its height: a 400 wide dialog with a 100 wide button puts it at
    // x 150.
    ok_->set_position({(control().dimensions().width - ok_->dimensions().width) / 2, ok_->position().y});
    cancel_->hide();
  }
  ok_->disable();
}

NewPlayerScreen::~NewPlayerScreen() = default;

void NewPlayerScreen::set_callback(NameCallback callback) { callback_ = std::move(callback); }

void NewPlayerScreen::on_focus() {
  BasicModalScreen::on_focus();
  edit_->take_focus();
}

void NewPlayerScreen::on_cancel() {
  // The empty string can't be confused with an accepted name, because on_accept never passes one
  // on.
  if (cancellable_ && callback_) callback_(std::string());
}

void NewPlayerScreen::on_accept() {
  // Checked again here because Enter also leads here, not just a click on the enabled button.
  if (callback_ && name_allowed()) callback_(name());
}

void NewPlayerScreen::on_name_changed() { ok_->set_enabled(name_allowed()); }

std::wstring NewPlayerScreen::clean_name(const std::wstring& text) {
  std::wstring kept;
  for (const wchar_t c : text) {
    if (!is_control(c)) kept += c;
  }
  // Trimming follows the removal of control characters, so a tab before a space can't shield that
  // space: tab, space, "Al" becomes "Al".
  const std::size_t first = kept.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return kept.substr(first, kept.find_last_not_of(L' ') - first + 1);
}

std::string NewPlayerScreen::name() const { return to_narrow(clean_name(edit_->text())); }

bool NewPlayerScreen::name_allowed() const {
  const std::string candidate = name();
  return !candidate.empty() && (profiles_ == nullptr || !profiles_->contains(candidate));
}

}  // namespace nurax::ob::gui
