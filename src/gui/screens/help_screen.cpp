/*
 * Builds a modal help page from the skin and animates two sets of sprites on it. The constructor
 * creates the looping sprites once, but for the drifting ones it only registers a skin node per
 * kind. calculate() fills those lists, drops sprites that have stopped and advances both sets;
 * draw() then paints them over the page. The show-again box is read from the current player at
 * construction and written back by on_accept().
 */
#include "gui/screens/help_screen.h"

#include <string>
#include <utility>

#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/session.h"
#include "gui/screen_system.h"
#include "gui/session_controller.h"
#include "gui/view/movable_animation_spot.h"
#include "gui/view/view_random.h"
#include "lark/gui/animation_spot.h"
#include "lark/gui/image_check_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"

namespace nurax::ob::gui {
namespace {

std::string help_path(const std::string& part) { return std::string(HelpScreen::skin_key) + part; }

// Kind "/static_effect" with index 2 gives "menu/help/static_effect2".
std::string effect_node(const char* kind, int index) { return help_path(kind) + std::to_string(index); }

// The current player's campaign state on the system; null without one.
core::CampaignPlayer* current_player(const ScreenSystem* system) {
  if (system == nullptr || !system->session_controller()) return nullptr;
  return core::campaign_player_of(system->session_controller()->session());
}

}  // namespace

std::shared_ptr<HelpScreen> HelpScreen::create(ScreenSystem* system) { return std::make_shared<HelpScreen>(system); }

HelpScreen::HelpScreen(ScreenSystem* system)
    : BasicModalScreen(system, skin_key),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), help_path("/ok"))),
      show_again_(std::make_unique<lark::ImageCheckButton>(&control(), help_path("/show-again"))) {
  ok_->set_on_click([this] { on_accept(); });
  // Without a skin both effect containers stay empty, and the page works with its two buttons
  // alone.
  if (lark::Skin* skin = lark::skin()) {
    const int static_count = skin->int_value(skin_key, "static_effects_size");
    for (int i = 0; i < static_count; ++i) {
      const std::string node = effect_node("/static_effect", i);
      auto spot = std::make_shared<lark::AnimationSpot>();
      spot->set_image(skin->image(node));
      spot->set_position(skin->position(node));
      spot->set_loop(true);
      spot->set_play_time(skin->float_value(node, "play_time"));
      spot->play();
      // Different start times keep loops of equal length from running in step.
      spot->set_time(skin->float_value(node, "start_time"));
      static_effects_.push_back(std::move(spot));
    }
    const int movable_count = skin->int_value(skin_key, "movable_effects_size");
    // operator[] is used for its side effect: it enters an empty list under the node's name. The
    // keys are fixed from here on, and calculate() fills the lists.
    for (int i = 0; i < movable_count; ++i) movable_effects_[effect_node("/movable_effect", i)];
  }
  // The box holds the opposite of show_help(): a player whose show_help() is false gets a ticked
  // box. on_accept() negates it again when storing, so the two must change together.
  if (const core::CampaignPlayer* player = current_player(system)) show_again_->set_checked(!player->show_help());
}

HelpScreen::~HelpScreen() = default;

void HelpScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

// Needs a skin, which calculate() checks before calling. With a dispersion of 20, a node at (100,
// 50) yields centres between 80 and 120 across and between 30 and 70 down.
std::shared_ptr<MovableAnimationSpot> HelpScreen::make_movable(const std::string& node) const {
  lark::Skin& skin = *lark::skin();
  const auto dispersion = static_cast<float>(skin.int_value(node, "random_dispersion"));
  const math::Point2<int> position = skin.position(node);
  math::Point2<float> centre{static_cast<float>(position.x), static_cast<float>(position.y)};
  centre.y += uniform(-dispersion, dispersion);
  centre.x += uniform(-dispersion, dispersion);
  // Up to half a second either way, so that sprites made in the same frame do not all end
  // together: 3.0 becomes 2.5 to 3.5.
  const float play_time = skin.float_value(node, "play_time") + uniform(-0.5f, 0.5f);
  auto sprite = std::make_shared<MovableAnimationSpot>(skin.image(node), centre, play_time, false, true, false);
  sprite->set_velocity({0.0f, skin.float_value(node, "speed_y")});
  sprite->play();
  return sprite;
}

void HelpScreen::calculate() {
  BasicModalScreen::calculate();
  const ScreenSystem* system = screen_system();
  // The frame time is in milliseconds and the sprites take seconds: 20 ms gives 0.02. Without a
  // system the effects stand still.
  const float dt = system == nullptr ? 0.0f : static_cast<float>(system->frame_time()) / 1000.0f;
  for (const auto& spot : static_effects_) spot->update(dt);
  lark::Skin* skin = lark::skin();
  for (auto& [node, sprites] : movable_effects_) {
    // Stopped sprites go before the list is topped up, so they are replaced within the same frame:
    // with a quantity of 5 and two stopped, two new ones are made. If the quantity drops, the
    // surplus is not cut but plays out.
    std::erase_if(sprites, [](const auto& sprite) { return sprite == nullptr || !sprite->is_playing(); });
    if (skin == nullptr) continue;
    // Read every frame, so the property editor can change it live.
    const int quantity = skin->int_value(node, "quantity");
    while (static_cast<int>(sprites.size()) < quantity) sprites.push_back(make_movable(node));
  }
  for (auto& entry : movable_effects_) {
    for (const auto& sprite : entry.second) sprite->update(dt);
  }
  control().invalidate();
}

void HelpScreen::on_cancel() {
  if (callback_) callback_();
}

void HelpScreen::on_accept() {
  // Without a player the choice is dropped, but the callback still runs so that the opener can
  // close the page.
  if (core::CampaignPlayer* player = current_player(screen_system())) player->set_show_help(!show_again_->checked());
  if (callback_) callback_();
}

void HelpScreen::draw(Lark::Graphics* g) {
  BasicModalScreen::draw(g);
  for (const auto& spot : static_effects_) spot->draw(g);
  for (const auto& entry : movable_effects_) {
    for (const auto& sprite : entry.second) sprite->draw(g);
  }
}

}  // namespace nurax::ob::gui
