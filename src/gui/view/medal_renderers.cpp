/*
 * Shows medals during play, standing in the row or flying towards it. MedalDynamicRenderer moves
 * from a skin-defined start to its target and tells its owner once on arrival, after which it
 * counts as finished. MedalStaticRenderer draws a medal at rest, with an invisible control over it
 * to carry the tooltip. Both take their picture from medal_image, and positions, speeds and fonts
 * come from the skin, which must exist before either is made.
 */
#include "gui/view/medal_renderers.h"

#include <cmath>
#include <limits>
#include <string>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "gui/screens/medal_description.h"
#include "gui/settings.h"
#include "gui/view/game_desktop.h"
#include "gui/view/medal_row_seam.h"
#include "gui/view/medal_seams.h"
#include "lark/gui/control.h"
#include "lark/gui/skin.h"
#include "lark/gui/text_tooltip.h"
#include "lark/property_manager_selecter.h"
#include "logic/game/medals.h"

namespace nurax::ob::gui {

namespace {

constexpr const char* appearance_node = "menu/trophy-room/medals/appearance_in_game";

// Name and grade are joined without a separator; the result serves as the image key's last part
// and as the debug label.
std::string medal_key(const logic::MedalId& medal) {
  return std::string(logic::medal_name(medal.kind)) + std::to_string(medal.grade);
}

// Widens char by char without decoding, so it is right for ASCII text only.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

float length(math::Point2<float> v) { return std::hypot(v.x, v.y); }

}  // namespace

boost::shared_ptr<Lark::Image> medal_image(const logic::MedalId& medal) {
  return lark::skin()->image("menu/game/medals/" + medal_key(medal));
}

MedalStaticRenderer::MedalStaticRenderer(GameDesktop* desktop, const logic::MedalId& medal,
                                         math::Point2<std::int32_t> centre)
    : BasicRenderer(desktop, render_layer::medal_static), medal_(medal), image_(medal_image(medal)) {
  const int width = image_->GetCelWidth();
  const int height = image_->GetCelHeight();
  // Integer halves round down: centre 100 and width 45 give a left edge of 78.
  position_ = {centre.x - width / 2, centre.y - height / 2};
  control_ = std::make_shared<lark::Control>(desktop, "", lark::lang_property_manager_id);
  control_->set_position(position_);
  control_->set_dimensions({width, height});
  // A standing medal is earned: the trophy room's text for an earned one.
  control_->set_tooltip(std::make_shared<lark::TextTooltip>(
      "menu/trophy-room/tooltip", medal_description(desktop ? desktop->session() : nullptr, medal, true)));
}

MedalStaticRenderer::~MedalStaticRenderer() = default;

std::shared_ptr<lark::Tooltip> MedalStaticRenderer::tooltip() const { return control_->tooltip(); }

void MedalStaticRenderer::draw(Lark::Graphics& graphics) {
  graphics.DrawImage(image_, position_.x, position_.y);
  lark::Skin& skin = *lark::skin();
  if (count_ > 1) {
    const boost::shared_ptr<Lark::Font> font = skin.font_at("menu/game/medals/font");
    const std::wstring text = std::to_wstring(count_);
    graphics.SetFont(font);
    graphics.SetColor(skin.color("menu/trophy-room/medals/num"));
    // The text's width is subtracted from the picture's right edge to align the count there: left
    // edge 50, picture 40 and text 12 start it at 78. Without a font it starts at the edge itself.
    const int width = font ? font->StringWidth(text) : 0;
    graphics.DrawString(text, position_.x + image_->GetWidth() - width, position_.y + image_->GetHeight());
  }
  if (settings::debug_draw_medal_name.value()) {
    graphics.SetFont(skin.font("DebugFont"));
    graphics.SetColor(Lark::Color(0, 0, 0));
    graphics.DrawString(wide(medal_key(medal_)), position_.x, position_.y + 20);
  }
}

MedalDynamicRenderer::MedalDynamicRenderer(GameDesktop* desktop, MedalRowPort& owner, const logic::MedalId& medal,
                                           math::Point2<float> target)
    : BasicRenderer(desktop, render_layer::medal_dynamic), owner_(owner), medal_(medal), target_(target) {
  lark::Skin& skin = *lark::skin();
  const math::Point2<int> start = skin.position(appearance_node);
  start_ = position_ = {static_cast<float>(start.x), static_cast<float>(start.y)};
  const math::Point2<float> way{target_.x - start_.x, target_.y - start_.y};
  const float distance = length(way);
  // No direction when the start is the target: the medal stands still and
  // arrives at once.
  const math::Point2<float> d =
      distance > 0.0f ? math::Point2<float>{way.x / distance, way.y / distance} : math::Point2<float>{};
  const float speed = skin.float_value(appearance_node, "speed");
  const float acceleration = skin.float_value(appearance_node, "acceleration");
  // Speed and acceleration both act along the unit vector d, so the path is straight. A way of
  // (300, 400) has length 500 and d (0.6, 0.8); speed 100 gives velocity (60, 80).
  velocity_ = {d.x * speed, d.y * speed};
  acceleration_ = {d.x * acceleration, d.y * acceleration};
  scale_start_ = skin.float_value(appearance_node, "scale_start");
  spot_.set_image(medal_image(medal));
  // The spot must not run out in mid-flight; arrived_ alone ends this renderer.
  spot_.set_play_time(std::numeric_limits<float>::infinity());
  spot_.play();
}

MedalDynamicRenderer::~MedalDynamicRenderer() = default;

void MedalDynamicRenderer::draw(Lark::Graphics& graphics) { spot_.draw(&graphics); }

void MedalDynamicRenderer::update(float dt) {
  velocity_.x += acceleration_.x * dt;
  velocity_.y += acceleration_.y * dt;
  position_.x += velocity_.x * dt;
  position_.y += velocity_.y * dt;
  const math::Point2<float> ahead{target_.x - position_.x, target_.y - position_.y};
  // The dot product is positive while the target lies ahead and drops to zero or below once it is
  // reached or passed, so a large step cannot miss it. Velocity (60, 80) with (-3, -4) left gives
  // -500: arrived.
  if (!arrived_ && velocity_.x * ahead.x + velocity_.y * ahead.y <= 0.0f) {
    arrived_ = true;
    // The flag is set first, so the owner hears of it once. The rest of update still uses members,
    // so the owner must not destroy this renderer inside the call.
    owner_.on_medal_arrived(medal_);
  }
  const float whole = length({target_.x - start_.x, target_.y - start_.y});
  // Falls linearly with the distance left: scale_start_ 3 gives 3 at the start, 2 halfway and 1 at
  // the target.
  const float scale = whole > 0.0f ? (scale_start_ - 1.0f) * length(ahead) / whole + 1.0f : 1.0f;
  const boost::shared_ptr<Lark::Image>& image = spot_.image();
  const float half_width = image ? static_cast<float>(image->GetCelWidth()) * 0.5f : 0.0f;
  const float half_height = image ? static_cast<float>(image->GetCelHeight()) * 0.5f : 0.0f;
  // position_ is the medal's centre, so half the scaled size is taken off to get the corner.
  spot_.set_position_f({position_.x - half_width * scale, position_.y - half_height * scale});
  spot_.set_scale(scale);
  // The timer starts at 0, so the first update leaves an effect, and no update leaves more than
  // one. With an interval of 0.5 and dt 0.2, the next comes on the fourth update.
  if (effect_timer_ <= 0.0f) {
    effect_timer_ = lark::skin()->float_value(appearance_node, "dtime_effect");
    if (std::shared_ptr<BasicRenderer> effect = create_medal_effect(desktop_, position_, velocity_)) {
      if (desktop_ != nullptr) desktop_->add_renderer(std::move(effect));
    }
  }
  effect_timer_ -= dt;
}

}  // namespace nurax::ob::gui
