// nurax::ob::gui::ConfirmRemoveResultsScreen, the dialog that confirms clearing the results.
#pragma once

#include <memory>

#include "gui/screens/confirm_dialog_screen.h"

namespace nurax::ob::gui {

class ConfirmRemoveResultsScreen : public ConfirmDialogScreen {
 public:
  static constexpr const char* skin_key = "menu/confirm-remove-results";

  static std::shared_ptr<ConfirmRemoveResultsScreen> create(ScreenSystem* system);
  explicit ConfirmRemoveResultsScreen(ScreenSystem* system);
};

}  // namespace nurax::ob::gui
