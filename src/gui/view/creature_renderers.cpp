/*
 * Draws the creature's ends, the door and the lift from logic objects that each renderer holds
 * only weakly, so an object that is gone draws nothing. Pictures are taken from the skin once, in
 * the constructors, while position, direction and state are read anew at each draw. Only the head
 * and tail renderer writes back: its update turns the region, and its draw picks the cel from that
 * rotation.
 */
#include "gui/view/creature_renderers.h"

#include <cmath>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "gui/settings.h"
#include "gui/view/obj_renderers.h"
#include "lark/gui/skin.h"
#include "logic/chain/ostrel_region.h"
#include "logic/launcher/door.h"
#include "logic/launcher/lift.h"

namespace nurax::ob::gui {

namespace {

// Radians in one turn: a pass time of 2 seconds gives a rotation speed of about 3.14 a second.
constexpr float two_pi = 6.2831855f;

// A pass time that is not positive leaves the picture on one cel.
float turn_speed(float pass_time) { return pass_time > 0.0f ? two_pi / pass_time : 0.0f; }

// A region that is gone or of another type counts as the head.
bool is_head(const logic::Obj* region) {
  const auto* ostrel = dynamic_cast<const logic::OstrelRegion*>(region);
  return ostrel == nullptr || ostrel->side() == logic::OstrelRegion::head_side;
}

}  // namespace

// The closed end needs the clamp: with 8 cels, openness 1 gives 0 and 0.5 gives 4, but 0 gives 8,
// one past the last, and becomes 7.
std::int32_t door_cel(float openness, std::int32_t cels) {
  const auto cel = static_cast<std::int32_t>((1.0f - openness) * static_cast<float>(cels));
  return cel == cels ? cels - 1 : cel;
}

OstrelRegionRenderer::OstrelRegionRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> region)
    : BasicRenderer(desktop, render_layer::hidden), region_(std::move(region)) {
  const auto obj = region_.lock();
  if (is_head(obj.get())) {
    picture_ = lark::skin()->image("ostrel_head");
    offset_ = settings::render_ostrel_head_offset.value();
    rotation_speed_ = turn_speed(settings::render_ostrel_head_time_animation.value());
  } else {
    picture_ = lark::skin()->image("ostrel_tail");
    offset_ = settings::render_ostrel_tail_offset.value();
    rotation_speed_ = turn_speed(settings::render_ostrel_tail_time_animation.value());
  }
}

OstrelRegionRenderer::~OstrelRegionRenderer() = default;

void OstrelRegionRenderer::update(float dt) {
  const auto obj = region_.lock();
  if (!obj) return;
  if (rotation_speed_ != 0.0f) obj->set_rotation(obj->rotation() + rotation_speed_ * dt);
  layer_ = obj->layer();
}

void OstrelRegionRenderer::draw(Lark::Graphics& graphics) {
  const auto obj = region_.lock();
  if (!obj || !picture_) return;
  const Lark::Rect rect = picture_->GetCelRect(rotation_cel(obj->rotation(), cel_count(*picture_)));
  // The direction is measured from the y axis: at 0 the whole offset goes into y, at a quarter
  // turn into x.
  const float d = obj->direction();
  const math::Point2<float> centre{obj->position().x + std::sin(d) * offset_,
                                   obj->position().y + std::cos(d) * offset_};
  const float w = static_cast<float>(rect.mWidth / 2);
  const float h = static_cast<float>(rect.mHeight / 2);
  graphics.DrawImageRotatedF(picture_.get(), centre.x - w, centre.y - h, d, &rect);
}

DoorRenderer::DoorRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> door)
    : BasicRenderer(desktop, render_layer::door), picture_(lark::skin()->image("door")), door_(std::move(door)) {}

DoorRenderer::~DoorRenderer() = default;

std::int32_t DoorRenderer::cel() const {
  const auto obj = door_.lock();
  const auto* door = dynamic_cast<const logic::Door*>(obj.get());
  if (door == nullptr || !picture_) return 0;
  // The simulation keeps how far the door is closed.
  return door_cel(1.0f - door->closedness(), cel_count(*picture_));
}

void DoorRenderer::draw(Lark::Graphics& graphics) {
  const auto obj = door_.lock();
  if (!obj || !picture_) return;
  const Lark::Rect rect = picture_->GetCelRect(cel());
  const math::Point2<float> at = obj->position();
  const float w = static_cast<float>(rect.mWidth / 2);
  const float h = static_cast<float>(rect.mHeight / 2);
  // Adding 0.5 before the cut to int rounds positive coordinates to the nearest pixel: 80.8
  // becomes 81, not 80.
  graphics.DrawImage(picture_.get(), static_cast<int>(at.x - w + 0.5f), static_cast<int>(at.y - h + 0.5f), rect);
}

LiftRenderer::LiftRenderer(GameDesktop* desktop, boost::weak_ptr<logic::Obj> lift)
    : BasicRenderer(desktop, render_layer::lift), picture_(lark::skin()->image("lift")), lift_(std::move(lift)) {}

LiftRenderer::~LiftRenderer() = default;

// True also means that the lift still exists, which draw relies on when it locks the pointer again
// without a check.
bool LiftRenderer::shown() const {
  const auto obj = lift_.lock();
  const auto* lift = dynamic_cast<const logic::Lift*>(obj.get());
  return lift != nullptr && lift->state() != logic::Lift::idle;
}

void LiftRenderer::draw(Lark::Graphics& graphics) {
  if (!shown() || !picture_) return;
  const math::Point2<float> at = lift_.lock()->position();
  const float w = static_cast<float>(picture_->GetWidth() / 2);
  // The lift's position is the middle of the picture's top edge, so only x is shifted by half a
  // size.
  graphics.DrawImage(picture_.get(), static_cast<int>(at.x - w + 0.5f), static_cast<int>(at.y + 0.5f));
}

}  // namespace nurax::ob::gui
