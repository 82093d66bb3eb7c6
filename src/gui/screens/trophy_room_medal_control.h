// nurax::ob::gui::TrophyRoomMedalControl, one cell of the trophy room: the
// medal's picture when earned, the count when earned more than once, and a
// tooltip with the player's own figures.
#pragma once

#include <cstdint>
#include <memory>

#include "lark/gui/animation_spot.h"
#include "lark/gui/control.h"
#include "logic/game/medal_id.h"

namespace nurax::ob::core {
class Session;
}

namespace nurax::ob::gui {

class TrophyRoomMedalControl : public lark::Control {
 public:
  // Kind 23 stands for the best-results place grade + 1.
  static constexpr std::int32_t prize_place_kind = 23;

  // Placed by its skin node under the parent; the picture is loaded only
  // when the count is not 0.
  TrophyRoomMedalControl(lark::Control* parent, core::Session* session, const logic::MedalId& medal,
                         std::uint32_t count);
  ~TrophyRoomMedalControl() override;

  // The explanation with the player's figures, earned or not.
  std::shared_ptr<lark::Tooltip> tooltip() override;

  const logic::MedalId& medal() const { return medal_; }
  std::uint32_t count() const { return count_; }
  // Empty (no image) while the medal is not earned.
  const lark::AnimationSpot& picture() const { return picture_; }

  // "menu/trophy-room/medals/<name>/level<grade>".
  static std::string node_of(const logic::MedalId& medal);
  // The tooltip's text.
  std::wstring tooltip_text() const;

 protected:
  void on_draw(Lark::Graphics* g) override;

 private:
  lark::AnimationSpot picture_;
  logic::MedalId medal_;
  std::uint32_t count_;
  core::Session* session_;
};

}  // namespace nurax::ob::gui
