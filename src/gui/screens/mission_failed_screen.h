// nurax::ob::gui::MissionFailedScreen, the mission-failed dialog: restart
// the sub-level or quit it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

class MissionFailedScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/mission-failed";

  enum class ButtonId : std::int32_t { restart = 0, quit = 1 };
  using Callback = std::function<void(ButtonId)>;

  static std::shared_ptr<MissionFailedScreen> create(ScreenSystem* system);
  explicit MissionFailedScreen(ScreenSystem* system);

  // The receiver closes the dialog.
  void set_callback(Callback callback);

  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
