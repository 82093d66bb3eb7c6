/*
 * Draws the launcher and runs its lightnings. The constructor loads the picture, shadow and
 * lightning spots once; update then refreshes the next-ball preview, moves the spots with the
 * platform and asks the schedule whether an idle one should start; draw paints what update left.
 * The spots get their places in update, so an update has to come before the first draw. The
 * platform is held weakly, and update and both draw methods do nothing once it is gone.
 */
#include "gui/view/platform_renderer.h"

#include "foundation/log/log.h"
#include "framework/app/rand.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "gui/settings.h"
#include "gui/view/game_desktop.h"
#include "gui/view/movable_animation_spot.h"
#include "gui/view/object_properties.h"
#include "gui/view/view_random.h"
#include "lark/gui/skin.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_colour.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::gui {

namespace {

const char* const lightnings_node = "menu/game/platform_lightnings";

const LogChannel platform_log("Rokul.ObjRenderer", log_info_flag, 0);

struct LightningGaps {
  bool loaded = false;
  float min_gap = 0.0f;
  float max_gap = 0.0f;
};

// Read from the skin once for the whole run.
LightningGaps& lightning_gaps() {
  // One instance serves all platform renderers. The first one constructed fills it and sets
  // loaded, so later ones reuse those gaps even if the skin's values have changed since.
  static LightningGaps gaps;
  return gaps;
}

math::Point2<float> to_float(math::Point2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

std::string preview_image_name(std::int32_t kind, std::int32_t colour) {
  switch (kind) {
    case logic::ball_kind_bomb:
      return "platform_ball_bomb";
    case logic::ball_kind_lightning:
      return "platform_ball_lightning";
    case logic::ball_kind_aiming_hit:
      return "platform_ball_aiming_hit";
    default:
      return std::string("platform_ball_") + color_name(colour);
  }
}

bool PlatformPreview::show(const logic::Ball* next) {
  if (next == nullptr) {
    image_.reset();
    // Resetting the kind makes the comparison below fail for the next ball, so its image is looked
    // up again even if it equals the ball shown before the gap.
    kind_ = -1;
    return false;
  }
  if (next->kind() == kind_ && next->colour() == colour_) return false;
  kind_ = next->kind();
  colour_ = next->colour();
  image_ = lark::skin()->image(preview_image_name(kind_, colour_));
  return true;
}

std::optional<std::size_t> LightningSchedule::due(bool intensifier_active, float game_time, std::size_t idle,
                                                  float min_gap, float max_gap) {
  if (!intensifier_active) {
    // Infinity marks that no period is running. The first call with an active intensifier
    // therefore skips the time test and starts a lightning at once. Starting at 12.0 with gaps of
    // 0.5 to 1.5 puts the next one between 12.5 and 13.5.
    next_time_ = std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (next_time_ != std::numeric_limits<float>::infinity() && game_time < next_time_) return std::nullopt;
  // With nothing idle the due time stays as it is, so the start is postponed to the first call
  // that finds an idle lightning. This also keeps zero out of the modulo below.
  if (idle == 0) return std::nullopt;
  const auto k = static_cast<std::size_t>(Lark::Rand()) % idle;
  next_time_ = game_time + uniform(min_gap, max_gap);
  return k;
}

PlatformRenderer::PlatformRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> platform)
    : BasicRenderer(desktop, render_layer::platform), platform_(std::move(platform)) {
  lark::Skin& skin = *lark::skin();
  // The properties are read just here, so they must be attached before the renderer is built; a
  // later change to them does not show. The shadow is looked up only when there is an image
  // property.
  if (const auto obj = platform_.lock()) {
    if (const auto image = image_property(*obj)) {
      picture_ = skin.image(image->image());
      if (const auto shadow = shadow_property(*obj)) {
        shadow_ = skin.image(shadow->image());
        shadow_offset_ = shadow->offset();
      }
    } else {
      platform_log.message() << "Object does not contain image property. No image to load.";
    }
  }
  LightningGaps& gaps = lightning_gaps();
  if (!gaps.loaded) {
    gaps.min_gap = skin.float_value(lightnings_node, "dtime_min");
    gaps.max_gap = skin.float_value(lightnings_node, "dtime_max");
    gaps.loaded = true;
  }
  const int count = skin.int_value(lightnings_node, "num_lightnings");
  if (count <= 0) return;
  lightnings_.reserve(static_cast<std::size_t>(count));
  lightning_offsets_.reserve(static_cast<std::size_t>(count));
  // Counting down stores three lightnings as 2, 1, 0, so number 0 is drawn last, over the others.
  // Spot and offset are pushed in the same pass because update pairs them by index.
  for (int i = count - 1; i >= 0; --i) {
    const std::string node = std::string(lightnings_node) + "/lightning" + std::to_string(i);
    lightnings_.push_back(std::make_unique<MovableAnimationSpot>(skin.image("platform_lightning" + std::to_string(i)),
                                                                 math::Point2<float>{}, skin.float_value(node, "time"),
                                                                 false, true, false));
    // An idle lightning draws nothing.
    lightnings_.back()->set_hide_when_stopped(true);
    lightning_offsets_.push_back(to_float(skin.offset(node)));
  }
}

PlatformRenderer::~PlatformRenderer() = default;

void PlatformRenderer::update(float dt) {
  const auto obj = platform_.lock();
  // Casting a null pointer gives null, so the one test below covers both an expired object and one
  // that is not a Platform.
  const auto* platform = dynamic_cast<const logic::Platform*>(obj.get());
  if (platform == nullptr) return;
  preview_.show(platform->next_ball_preview().get());

  math::Point2<float> corner = platform->position();
  if (picture_) {
    corner.x -= static_cast<float>(picture_->GetCelWidth()) * 0.5f;
    corner.y -= static_cast<float>(picture_->GetCelHeight()) * 0.5f;
  }
  // The schedule returns a position in this list, not in lightnings_. It is rebuilt on each update
  // after the spots have advanced, so a lightning that has just ended can be chosen again.
  std::vector<MovableAnimationSpot*> idle;
  for (std::size_t i = 0; i < lightnings_.size(); ++i) {
    MovableAnimationSpot& lightning = *lightnings_[i];
    lightning.set_centre({corner.x + lightning_offsets_[i].x, corner.y + lightning_offsets_[i].y});
    lightning.update(dt);
    if (!lightning.is_playing()) idle.push_back(&lightning);
  }
  // Nothing starts while the game stands still.
  if (desktop_ != nullptr && desktop_->is_paused()) return;
  const LightningGaps& gaps = lightning_gaps();
  const float now = desktop_ != nullptr ? desktop_->game_time() : 0.0f;
  if (const auto k = schedule_.due(platform->intensifier_active(), now, idle.size(), gaps.min_gap, gaps.max_gap)) {
    idle[*k]->play();
  }
}

void PlatformRenderer::draw(Lark::Graphics& graphics) {
  const auto obj = platform_.lock();
  if (!obj) return;
  const math::Point2<float> at = obj->position();
  math::Point2<float> corner = at;
  if (picture_) {
    // Half the size is taken in whole pixels: a width of 101 moves the corner left by 50.
    corner = {at.x - static_cast<float>(picture_->GetWidth() / 2),
              at.y - static_cast<float>(picture_->GetHeight() / 2)};
    graphics.DrawImageF(picture_.get(), corner.x, corner.y);
  }
  // The socket offsets count from the picture's corner, or from the platform's position when there
  // is no picture.
  if (const auto& preview = preview_.image()) {
    graphics.DrawImageF(preview.get(), corner.x + settings::render_platform_ball0_x.value(),
                        corner.y + settings::render_platform_ball0_y.value());
    graphics.DrawImageF(preview.get(), corner.x + settings::render_platform_ball1_x.value(),
                        corner.y + settings::render_platform_ball1_y.value());
  }
  for (const auto& lightning : lightnings_) lightning->draw(&graphics);
}

void PlatformRenderer::draw_shadow(Lark::Graphics& graphics) {
  const auto obj = platform_.lock();
  if (!obj || !shadow_) return;
  // The shadow's offset counts from the platform's position, not from the picture's corner.
  graphics.DrawImageF(shadow_.get(), obj->position().x + shadow_offset_.x, obj->position().y + shadow_offset_.y);
}

}  // namespace nurax::ob::gui
