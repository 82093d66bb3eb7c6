// nurax::ob::gui::ContinueSavedGameScreen, the dialog that offers to load
// the saved game or to start anew, with the saved stage and score.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"
#include "lark/gui/string_spot.h"

namespace nurax::ob::core {
class Stage;
}

namespace nurax::ob::gui {

class ContinueSavedGameScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/continue-saved-game";

  enum class ButtonId : std::int32_t { cancel = 0, load_saved_game = 1, start_new_game = 2 };
  using Callback = std::function<void(ButtonId)>;

  static std::shared_ptr<ContinueSavedGameScreen> create(ScreenSystem* system);
  explicit ContinueSavedGameScreen(ScreenSystem* system);

  // The receiver closes the dialog.
  void set_callback(Callback callback);
  // Lines under the text, centred: the skin's caption and the stage
  // ("level-sub_level"), the caption and the score.
  void set_stage(const core::Stage& stage);
  void set_score(std::int32_t score);

  // Reports cancel.
  void on_cancel() override;
  // The dialog, then the score, then the stage.
  void draw(Lark::Graphics* g) override;

  const lark::StringSpot& stage() const { return stage_; }
  const lark::StringSpot& score() const { return score_; }
  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  lark::StringSpot score_;
  lark::StringSpot stage_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
