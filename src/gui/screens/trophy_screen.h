// nurax::ob::gui::TrophyScreen, the trophy room: one cell per medal kind
// and grade for the current player, and the three best-results places.
#pragma once

#include <memory>
#include <vector>

#include "gui/screen_bases.h"

namespace nurax::lark {
class ImageTextPushButton;
}

namespace nurax::ob::gui {

class TrophyRoomMedalControl;

class TrophyScreen : public BasicScreen {
 public:
  static constexpr const char* skin_key = "menu/trophy-room";
  using Medals = std::vector<std::shared_ptr<TrophyRoomMedalControl>>;

  static std::shared_ptr<TrophyScreen> create(ScreenSystem* system);
  // The counts are read now, from the session's current player.
  explicit TrophyScreen(ScreenSystem* system);
  ~TrophyScreen() override;

  // Escape and OK.
  void on_cancel() override;

  // Kinds 0 to 22 with their three grades, then the three places.
  const Medals& medals() const { return medals_; }
  lark::ImageTextPushButton& ok_button() const { return *ok_; }

 private:
  std::unique_ptr<lark::ImageTextPushButton> ok_;
  Medals medals_;
};

}  // namespace nurax::ob::gui
