/*
 * Keeps a rectangle and a visible flag, and turns calls from the owner into hooks that derived
 * spots override. Setters store the new rectangle before calling a hook, so the hook reads current
 * values. Hiding stops drawing but not updating.
 */
#include "lark/gui/basic_spot.h"

namespace nurax::lark {

struct BasicSpot::Record {
  SpotRect rect;
  bool visible = true;
};

BasicSpot::BasicSpot() : record_(std::make_unique<Record>()) {}

BasicSpot::~BasicSpot() = default;

void BasicSpot::draw(Lark::Graphics* g) {
  if (record_->visible) on_draw(g);
}

bool BasicSpot::update(float seconds) { return on_update(seconds); }

const SpotRect& BasicSpot::rect() const { return record_->rect; }

void BasicSpot::set_position(const math::Point2<int>& position) {
  SpotRect& r = record_->rect;
  if (position.x != r.left || position.y != r.top) {
    // The far edges shift first, while left and top still hold the old corner. Moving (10, 20, 30,
    // 50) to (15, 20) gives right 35 and bottom 50.
    r.right += position.x - r.left;
    r.bottom += position.y - r.top;
    r.left = position.x;
    r.top = position.y;
  }
  on_moved();
}

void BasicSpot::set_dimensions(const math::Dimensions2<int>& dimensions) {
  if (dimensions == this->dimensions()) return;
  SpotRect& r = record_->rect;
  r.right = r.left + dimensions.width;
  r.bottom = r.top + dimensions.height;
  on_resized();
}

void BasicSpot::set_rect(const SpotRect& rect) {
  SpotRect& r = record_->rect;
  if (rect == r) return;
  // Both tests need the old rectangle, so they precede the assignment. From (0, 0, 10, 10) to (5,
  // 0, 15, 10) only on_moved runs.
  const bool moved = rect.left != r.left || rect.top != r.top;
  const bool resized = rect.right - rect.left != r.right - r.left || rect.bottom - rect.top != r.bottom - r.top;
  r = rect;
  if (moved) on_moved();
  if (resized) on_resized();
}

math::Dimensions2<int> BasicSpot::dimensions() const {
  const SpotRect& r = record_->rect;
  return {r.right - r.left, r.bottom - r.top};
}

void BasicSpot::set_visible(bool visible) { record_->visible = visible; }

bool BasicSpot::visible() const { return record_->visible; }

void BasicSpot::on_draw(Lark::Graphics*) {}

bool BasicSpot::on_update(float) { return false; }

void BasicSpot::on_moved() {}

void BasicSpot::on_resized() {}

}  // namespace nurax::lark
