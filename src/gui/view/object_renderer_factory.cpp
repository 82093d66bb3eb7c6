/*
 * Decides how a logic object is drawn and sets that up in one pass. The object's class is found by
 * dynamic casts; then its picture and shadow are attached to it as properties, and renderers
 * holding a weak pointer to it are added to the desktop. Balls and bonuses branch further by kind,
 * colour or type, and their picture names are built from those values. The properties go on before
 * the renderer is built, because a renderer may read them in its constructor, as PlatformRenderer
 * does.
 */
#include "gui/view/object_renderer_factory.h"

#include <memory>
#include <typeinfo>

#include <boost/make_shared.hpp>

#include "foundation/log/log.h"
#include "gui/settings.h"
#include "gui/view/creature_renderers.h"
#include "gui/view/game_action_seam.h"
#include "gui/view/game_desktop.h"
#include "gui/view/obj_renderers.h"
#include "gui/view/object_properties.h"
#include "gui/view/object_star_effects.h"
#include "gui/view/platform_renderer.h"
#include "lark/gui/skin.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/ball/ball_colour.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_type.h"
#include "logic/chain/ostrel_region.h"
#include "logic/launcher/door.h"
#include "logic/launcher/lift.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::gui {

namespace {

constexpr float one_turn = 6.2831855f;  // radians per second: one turn a second
constexpr float ball_glow_time = 0.5f;
constexpr float wild_ball_time = 0.5f;
constexpr float wild_stars_time = 1.5f;
constexpr float bonus_tail_spread = 10.0f;
constexpr float coin_shining_radius = 10.0f;
constexpr std::uint32_t coin_shining_stars = 10;

const LogChannel factory_log("Gui.ObjectRendererFactory", log_warning_flag, 0);

math::Point2<float> skin_offset(const char* node) {
  const math::Point2<int> p = lark::skin()->offset(node);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The names of ordinary colours in picture names; red stands in for others.
const char* picture_colour(std::int32_t colour) {
  // The range test lets color_name see just the values from red to white, so the result is usable
  // as part of a picture name whatever colour comes in.
  return colour >= logic::color_red && colour <= logic::color_white ? color_name(colour) : "red";
}

// The two-argument shadow constructor sets the target equal to the offset and the speed to zero,
// so this shadow has nowhere to slide.
void attach_fixed_shadow(logic::Obj& object, const char* image, const char* offset_node) {
  const math::Point2<float> offset = skin_offset(offset_node);
  attach_shadow(object, boost::make_shared<ObjectPropertyShadow>(image, offset));
}

// The picture name is the base plus "_shadow", so "coin" gives "coin_shadow". The settings are
// read here and copied into the property; a later change to them reaches just the shadows attached
// afterwards.
void attach_bonus_shadow(logic::Obj& object, const std::string& base) {
  attach_shadow(object, boost::make_shared<ObjectPropertyShadow>(
                            base + "_shadow",
                            math::Point2<float>{settings::render_bonusfall_shadow_offset0_x.value(),
                                                settings::render_bonusfall_shadow_offset0_y.value()},
                            math::Point2<float>{settings::render_bonusfall_shadow_offset1_x.value(),
                                                settings::render_bonusfall_shadow_offset1_y.value()},
                            settings::render_bonusfall_shadow_speed.value()));
}

// A plain ball without a colour gets neither properties nor a renderer. The kind is tested before
// the colour, so a bomb or lightning ball glows even if its colour is wild. Aiming-hit balls have
// no glow and take the last branch unless they are wild, turning at the same one_turn speed. The
// fixed shadow is for plain balls alone.
void add_ball(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object, logic::Ball& ball) {
  const std::int32_t kind = ball.kind();
  if (kind == logic::ball_kind_plain && ball.colour() == logic::color_none) return;
  const std::string image = ball_image_name(ball);
  const bool special =
      kind == logic::ball_kind_bomb || kind == logic::ball_kind_lightning || kind == logic::ball_kind_aiming_hit;
  const float rotation_speed = special ? one_turn : 0.0f;
  const bool additive = false;
  if (kind == logic::ball_kind_plain) attach_fixed_shadow(ball, "ball_shadow", "menu/game/ball_shadow");
  lark::Skin& skin = *lark::skin();
  if (kind == logic::ball_kind_bomb || kind == logic::ball_kind_lightning) {
    attach_image(ball, image, true);
    desktop.add_renderer(
        std::make_shared<GlowingObjRenderer>(&desktop, object, rotation_speed, skin.image("ball_glowing_active"),
                                             skin.image("ball_glowing_passive"), ball_glow_time, additive));
  } else if (ball.colour() == logic::color_wild) {
    // A wild ball's picture goes from the skin straight into its renderer, so this branch attaches
    // no image property, unlike the two others.
    auto renderer =
        std::make_shared<AnimatedObjRenderer>(&desktop, object, skin.image("ball-wild"), additive, wild_ball_time);
    renderer->set_second_overlay(skin.image("wild_ball_stars"), true, wild_stars_time);
    desktop.add_renderer(std::move(renderer));
  } else {
    attach_image(ball, image, true);
    desktop.add_renderer(std::make_shared<ObjRenderer>(&desktop, object, additive, rotation_speed));
  }
}

// The picture (also the shadow's base name) of a bonus kind; none for a kind
// without one and for a letter outside the bonus word.
std::optional<std::string> bonus_image_name(const logic::BonusFall& bonus) {
  using namespace logic;
  switch (bonus.type()) {
    case BonusType::wild_ball:
      return "wild_ball";
    case BonusType::slowing:
      return "slowing";
    case BonusType::go_back:
      return "go_back";
    case BonusType::stop:
      return "stop";
    case BonusType::bomb:
      return "bomb";
    case BonusType::lightning:
      return "lightning";
    case BonusType::color_bomb: {
      const auto* colour_bomb = dynamic_cast<const BonusColorBomb*>(&bonus);
      return colorbomb_image_name(colour_bomb != nullptr ? colour_bomb->colour() : color_none);
    }
    case BonusType::pull_in:
      return "pull_in";
    case BonusType::intensifier:
      return "intensifier";
    case BonusType::progress:
      return "progress";
    case BonusType::jewel: {
      const auto* jewel = dynamic_cast<const BonusJewel*>(&bonus);
      return jewel_name(jewel != nullptr ? jewel->jewel() : 0);
    }
    case BonusType::coin:
      return "coin";
    case BonusType::letter: {
      const auto* letter = dynamic_cast<const BonusLetter*>(&bonus);
      // The picture is chosen by place in the skin's bonus word, not by the letter itself. With
      // the word "BALLOON", either L gives index 2 and so "letter_2". A failed cast and a letter
      // outside the word both end as no picture.
      const auto index =
          letter != nullptr ? letter_index(lark::skin()->text("menu/bonus_word"), letter->letter()) : std::nullopt;
      if (!index) return std::nullopt;
      return "letter_" + std::to_string(*index);
    }
    case BonusType::aiming_hit:
      return "aiming_hit";
    case BonusType::sequence_acceleration:
      return "sequence_acceleration";
    default:
      return std::nullopt;
  }
}

void add_bonus(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object, logic::BonusFall& bonus) {
  // The trail is added before the picture name is looked up, so a bonus without a picture still
  // leaves stars but gets no image, shadow or object renderer.
  desktop.add_renderer(std::make_shared<EffectRendererTail>(&desktop, object, bonus_tail_spread, bonus_tail_spread));
  const auto image = bonus_image_name(bonus);
  if (!image) return;
  // The colour bomb's shadow is shared by every colour.
  const std::string shadow = bonus.type() == logic::BonusType::color_bomb ? "colorbomb" : *image;
  attach_image(bonus, *image, true);
  attach_bonus_shadow(bonus, shadow);
  auto renderer = std::make_shared<ObjRenderer>(&desktop, object, false, 0.0f);
  if (const auto* jewel = dynamic_cast<const logic::BonusJewel*>(&bonus);
      jewel != nullptr && bonus.type() == logic::BonusType::jewel) {
    // A bonus that does not spin plays its glow at the spot's default pace.
    const float spin = settings::bonuses_speed_rotation.value();
    // Dividing a full turn by the spin ties the glow's period to the rotation: a spin of 3.14
    // gives about 2. The test for a positive spin also keeps zero out of the division.
    renderer->set_overlay(jewel_glowing_image(jewel->jewel()), true, spin > 0.0f ? one_turn / spin : 0.0f);
  }
  desktop.add_renderer(std::move(renderer));
  if (bonus.type() == logic::BonusType::coin) {
    desktop.add_renderer(
        std::make_shared<EffectRendererShining>(&desktop, object, coin_shining_radius, coin_shining_stars));
  }
}

}  // namespace

std::string ball_image_name(const logic::Ball& ball) {
  // The cast is null for a ball that is not a BallBonus, which then counts as not intensive.
  // Colour matters only in the default case; the special kinds have one picture each per
  // intensity.
  const auto* special = dynamic_cast<const logic::BallBonus*>(&ball);
  const bool intensive = special != nullptr && special->intensive();
  switch (ball.kind()) {
    case logic::ball_kind_bomb:
      return intensive ? "ball-bomb_intensive" : "ball-bomb";
    case logic::ball_kind_lightning:
      return intensive ? "ball-lightning_intensive" : "ball-lightning";
    case logic::ball_kind_aiming_hit:
      return intensive ? "ball-aiming_hit_intensive" : "ball-aiming_hit";
    default:
      return ball.colour() == logic::color_wild ? "ball-wild" : std::string("ball-") + picture_colour(ball.colour());
  }
}

std::string colorbomb_image_name(std::int32_t colour) { return std::string("colorbomb-") + picture_colour(colour); }

// The match is exact, so upper and lower case differ, and the place counts from zero. An empty
// word contains no letter and gives none.
std::optional<std::size_t> letter_index(const std::wstring& word, wchar_t letter) {
  const auto at = word.find(letter);
  if (at == std::wstring::npos) return std::nullopt;
  return at;
}

// The locked pointer keeps the object alive for the whole call, while the renderers get the weak
// one and so do not prolong its life. The first cast that succeeds wins, which makes the order of
// the tests matter for a class that derives from another one listed. Nothing here looks for
// existing renderers, so calling it twice for one object adds a second set.
void create_object_renderer(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object) {
  const auto obj = object.lock();
  if (!obj) return;
  if (auto* platform = dynamic_cast<logic::Platform*>(obj.get())) {
    attach_image(*platform, "platform", false);
    attach_fixed_shadow(*platform, "platform_shadow", "menu/game/platform_shadow");
    desktop.add_renderer(std::make_shared<PlatformRenderer>(&desktop, object));
  } else if (auto* ball = dynamic_cast<logic::Ball*>(obj.get())) {
    add_ball(desktop, object, *ball);
  } else if (auto* bonus = dynamic_cast<logic::BonusFall*>(obj.get())) {
    add_bonus(desktop, object, *bonus);
  } else if (dynamic_cast<logic::OstrelRegion*>(obj.get()) != nullptr) {
    desktop.add_renderer(std::make_shared<OstrelRegionRenderer>(&desktop, object));
  } else if (dynamic_cast<logic::Door*>(obj.get()) != nullptr) {
    desktop.add_renderer(std::make_shared<DoorRenderer>(&desktop, object));
  } else if (dynamic_cast<logic::Lift*>(obj.get()) != nullptr) {
    desktop.add_renderer(std::make_shared<LiftRenderer>(&desktop, object));
  } else {
    // Applied to a reference to a polymorphic object, typeid gives the class of the actual object,
    // so the log names that class rather than Obj.
    const logic::Obj& unknown = *obj;
    factory_log.message() << "no renderer for an object of class " << typeid(unknown).name();
  }
}

void make_object_renderer(GameDesktop& desktop, const boost::weak_ptr<logic::Obj>& object) {
  create_object_renderer(desktop, object);
}

// For an object whose kind or colour has changed. The argument is evaluated first, so the old
// renderers are taken off the desktop before new ones are added. The removal's result serves as
// the object to draw, and if it is empty nothing is created.
void renew_object_renderers(GameDesktop& desktop, logic::Obj* object) {
  create_object_renderer(desktop, desktop.remove_object_renderers(object));
}

}  // namespace nurax::ob::gui
