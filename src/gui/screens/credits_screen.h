// nurax::ob::gui::CreditsScreen, the credits: the publisher's line under the
// skinned page; "/ok" and Escape close it.
#pragma once

#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"
#include "lark/gui/static_string.h"

namespace nurax::ob::gui {

class CreditsScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/credits";

  static std::shared_ptr<CreditsScreen> create(ScreenSystem* system);
  explicit CreditsScreen(ScreenSystem* system);

  void on_cancel() override;

  const lark::StaticString& publisher_text() const { return publisher_text_; }
  const DialogButtons& buttons() const { return buttons_; }

 private:
  lark::StaticString publisher_text_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
