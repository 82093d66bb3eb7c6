// nurax::ob::gui::HelpScreen, the modal page that explains the game: the
// skin's page with an OK button, the show-again box, and looping and
// drifting sprite effects that the skin places.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/screen_bases.h"

namespace nurax::lark {
class AnimationSpot;
class ImageCheckButton;
class ImageTextPushButton;
}  // namespace nurax::lark

namespace nurax::ob::gui {

class MovableAnimationSpot;

class HelpScreen : public BasicModalScreen {
 public:
  static constexpr const char* skin_key = "menu/help";
  using Callback = std::function<void()>;
  using StaticEffects = std::vector<std::shared_ptr<lark::AnimationSpot>>;
  // By the effect's skin node.
  using MovableEffects = std::map<std::string, std::vector<std::shared_ptr<MovableAnimationSpot>>>;

  static std::shared_ptr<HelpScreen> create(ScreenSystem* system);
  // The box starts ticked when the current player no longer wants the help.
  explicit HelpScreen(ScreenSystem* system);
  ~HelpScreen() override;

  // Raised on OK, Enter and Escape; the opener closes the screen.
  void set_callback(Callback callback);

  // Advances the effects by the frame time and tops up the drifting ones.
  void calculate() override;
  // Escape: the box is not stored.
  void on_cancel() override;
  // Enter and OK: an unticked box asks for the help again.
  void on_accept() override;
  // The page, then the looping effects, then the drifting ones.
  void draw(Lark::Graphics* g) override;

  lark::ImageTextPushButton& ok_button() const { return *ok_; }
  lark::ImageCheckButton& show_again_box() const { return *show_again_; }
  const StaticEffects& static_effects() const { return static_effects_; }
  const MovableEffects& movable_effects() const { return movable_effects_; }

 private:
  // A sprite of the node at a random spot around its position.
  std::shared_ptr<MovableAnimationSpot> make_movable(const std::string& node) const;

  Callback callback_;
  std::unique_ptr<lark::ImageTextPushButton> ok_;
  std::unique_ptr<lark::ImageCheckButton> show_again_;
  StaticEffects static_effects_;
  MovableEffects movable_effects_;
};

}  // namespace nurax::ob::gui
