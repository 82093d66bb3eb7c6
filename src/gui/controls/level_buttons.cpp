/*
 * Draws the two kinds of campaign map button and decides which button events reach their base
 * class. The constructors load pictures and animation spots from the skin; after that the owner
 * sets flags, calls update with the elapsed time and calls draw_layers. Setters and updates ask
 * for a redraw through invalidate, and drawing reads the flags afresh each time. The event
 * handlers use the same flags to pass an event to BasicButton or drop it.
 */
#include "gui/controls/level_buttons.h"

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/rect.h"
#include "gui/settings.h"
#include "lark/gui/animation_data.h"
#include "lark/gui/animation_spot.h"
#include "lark/gui/skin.h"
#include "lark/property_manager_selecter.h"

namespace nurax::ob::gui {

namespace {

using ImagePtr = boost::shared_ptr<Lark::Image>;

// The event handlers of SubLevelButton compare the mode with this value, while both draw_layers
// only test for nonzero. A further mode, say 2, would be drawn like mode 1 but would not get the
// base class reactions.
constexpr std::int32_t single_mode = 1;

// Without a main skin the button has no pictures and draws nothing.
ImagePtr skin_image(const std::string& id) {
  lark::Skin* skin = lark::skin();
  return skin == nullptr ? ImagePtr() : skin->image(id);
}

math::Point2<int> skin_position(const std::string& node) {
  lark::Skin* skin = lark::skin();
  return skin == nullptr ? math::Point2<int>{} : skin->position(node);
}

// Without a skin the play time becomes 0, which goes with the null image that skin_image gives in
// the same case.
float skin_float(const std::string& node, const char* name) {
  lark::Skin* skin = lark::skin();
  return skin == nullptr ? 0.0f : skin->float_value(node, name);
}

// A looping additive animation that does not play yet; stopped, it shows
// its first frame.
void set_up_spot(lark::AnimationSpot& spot, const std::string& image_id, float play_time,
                 const math::Point2<int>& position) {
  spot.set_image(skin_image(image_id));
  spot.set_loop(true);
  spot.set_play_time(play_time);
  spot.set_position(position);
  spot.set_additive(true);
  spot.stop();
}

void draw_image(Lark::Graphics* g, const ImagePtr& image, const math::Point2<int>& at) {
  if (image) g->DrawImage(image, at.x, at.y);
}

// A debugging aid behind a setting. The colour is put back because the caller goes on drawing with
// the same graphics object.
void draw_control_rect(Lark::Graphics* g, const lark::Control& control) {
  if (!settings::debug_draw_control_rect.value()) return;
  const Lark::Color previous = g->GetColor();
  g->SetColor(Lark::Color(255, 255, 255));
  const math::Point2<int> at = control.position();
  const math::Dimensions2<int> size = control.dimensions();
  g->DrawRect(at.x, at.y, size.width, size.height);
  g->SetColor(previous);
}

// The spot's first frame as a still picture, added to what lies below.
void draw_first_cell_additive(Lark::Graphics* g, const lark::AnimationSpot& spot, const math::Point2<int>& at) {
  const ImagePtr& image = spot.image();
  const auto& data = spot.animation_data();
  // Frame 0 may be read only when there is an image and its data holds at least one frame.
  if (!image || !data || data->frame_count() == 0) return;
  const lark::AnimationFrame& cell = data->frame(0);
  const int previous = g->GetDrawMode();
  g->SetDrawMode(1);
  // The cell stores edges while Rect takes a size: a cell from left 64 to right 128 gives a width
  // of 64.
  g->DrawImage(image, at.x, at.y, Lark::Rect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top));
  // The draw mode belongs to the shared graphics object, so leaving it at 1 would make later
  // pictures additive too.
  g->SetDrawMode(previous);
}

// Rewinds before playing, so that a spot stopped midway begins again at its first frame.
void restart(lark::AnimationSpot& spot) {
  spot.set_time(0.0f);
  spot.play();
}

}  // namespace

// The initial flags make a new button ignore events until it has been both unlocked and made
// available.
struct LevelButton::Parts {
  ImagePtr light_on;
  ImagePtr shine_static;
  lark::AnimationSpot shine;
  math::Point2<int> image_position;
  bool locked = true;
  bool available = false;
  bool lit = false;
  std::int32_t mode = 0;
};

LevelButton::LevelButton(lark::Control* parent, const std::string& skin_path, std::int32_t mode)
    : BasicButton(parent, skin_path, lark::lang_property_manager_id), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.light_on = skin_image(skin_path + "/light_on");
  p.shine_static = skin_image(skin_path + "/shine_static");
  const std::string image_node = skin_path + "/image";
  p.image_position = skin_position(image_node);
  set_up_spot(p.shine, skin_path + "/shine_dynamic", skin_float(image_node, "shine_dynamic_play_time"),
              p.image_position);
  p.mode = mode;
}

// The destructor stands here because Parts is complete only in this source file, and unique_ptr
// needs the full type to delete it.
LevelButton::~LevelButton() { parts_.reset(); }

void LevelButton::set_locked(bool locked) {
  if (parts_->locked == locked) return;
  parts_->locked = locked;
  invalidate();
}

void LevelButton::set_available(bool available) {
  if (parts_->available == available) return;
  parts_->available = available;
  invalidate();
}

void LevelButton::light() {
  // A repeated call must not throw a running shine back to its first frame.
  if (parts_->lit) return;
  parts_->lit = true;
  restart(parts_->shine);
  invalidate();
}

void LevelButton::unlight() {
  if (!parts_->lit) return;
  parts_->lit = false;
  parts_->shine.stop();
  invalidate();
}

void LevelButton::update(float seconds) {
  if (parts_->shine.update(seconds)) invalidate();
}

void LevelButton::draw_layers(Lark::Graphics* g) {
  const Parts& p = *parts_;
  draw_control_rect(g, *this);
  // A nonzero mode shows just the light, whatever the flags say, and never a shine.
  if (p.mode != 0) {
    draw_image(g, p.light_on, p.image_position);
    return;
  }
  // An available but locked level gets the light without hovering and then no shine, because the
  // locked test below returns first. An unavailable level draws no picture at all.
  if (p.available && (hovered() || p.lit || p.locked)) draw_image(g, p.light_on, p.image_position);
  if (!p.available) return;
  // The setting swaps the pictures so that lit and unlit levels stay distinct. When on, the lit
  // level plays the moving shine and the others show the static one; when off, the lit level shows
  // the static one and the others the first frame of the moving one.
  const bool dynamic_shine = settings::campaign_screen_draw_level_dynamic_shine.value();
  if (p.lit) {
    if (dynamic_shine) {
      parts_->shine.draw(g);
    } else {
      draw_image(g, p.shine_static, p.image_position);
    }
    return;
  }
  if (p.locked) return;
  if (dynamic_shine) {
    draw_image(g, p.shine_static, p.image_position);
  } else {
    draw_first_cell_additive(g, p.shine, p.image_position);
  }
}

bool LevelButton::locked() const { return parts_->locked; }
bool LevelButton::available() const { return parts_->available; }
bool LevelButton::lit() const { return parts_->lit; }
const lark::AnimationSpot& LevelButton::shine() const { return parts_->shine; }

bool LevelButton::reacts() const { return !parts_->locked && parts_->available; }

void LevelButton::on_selected() {
  if (reacts()) BasicButton::on_selected();
}

void LevelButton::on_deselected() {
  if (reacts()) BasicButton::on_deselected();
}

void LevelButton::on_activated() {
  // A lit level already shows its light and shine, so it takes no activation. Deactivation has no
  // such test, so a button lit after it was activated still passes the end on to the base class.
  if (!reacts() || parts_->lit) return;
  BasicButton::on_activated();
  invalidate();
}

void LevelButton::on_deactivated() {
  if (!reacts()) return;
  BasicButton::on_deactivated();
  invalidate();
}

// current is the picture that gets drawn; it shares ownership with image or image_record,
// whichever set_record chose last.
struct SubLevelButton::Parts {
  ImagePtr current;
  ImagePtr image;
  ImagePtr image_record;
  ImagePtr shine_static;
  lark::AnimationSpot shine;
  lark::AnimationSpot animation;
  math::Point2<int> image_position;
  bool open = false;
  bool selected = false;
  bool record = false;
  std::int32_t mode = 0;
};

SubLevelButton::SubLevelButton(lark::Control* parent, const std::string& skin_path, std::int32_t mode)
    : BasicButton(parent, skin_path, lark::lang_property_manager_id), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.image = skin_image(skin_path + "/image");
  p.current = p.image;
  p.image_record = skin_image(skin_path + "/image_record");
  p.shine_static = skin_image(skin_path + "/shine_static");
  const std::string image_node = skin_path + "/image";
  const std::string animation_node = skin_path + "/animation";
  p.image_position = skin_position(image_node);
  set_up_spot(p.shine, skin_path + "/shine_dynamic", skin_float(image_node, "shine_dynamic_play_time"),
              p.image_position);
  set_up_spot(p.animation, animation_node, skin_float(animation_node, "play_time"), skin_position(animation_node));
  // Closed or idle, the button still shows the animation's first frame.
  p.animation.set_hide_when_stopped(false);
  p.mode = mode;
}

SubLevelButton::~SubLevelButton() { parts_.reset(); }

void SubLevelButton::set_open(bool open) {
  if (parts_->open == open) return;
  parts_->open = open;
  if (!open) {
    parts_->animation.stop();
    parts_->shine.stop();
  }
  invalidate();
}

void SubLevelButton::set_record(bool record) {
  parts_->record = record;
  // There is no fallback to the plain picture: if the record image is null, draw_image skips it.
  parts_->current = record ? parts_->image_record : parts_->image;
}

void SubLevelButton::select() {
  if (parts_->selected) return;
  parts_->selected = true;
  restart(parts_->shine);
  invalidate();
}

void SubLevelButton::deselect() {
  if (!parts_->selected) return;
  parts_->selected = false;
  parts_->shine.stop();
  invalidate();
}

void SubLevelButton::update(float seconds) {
  // Both spots are updated before the results are combined. Calling them inside the || would skip
  // the animation whenever the shine had changed, and it would fall behind.
  const bool shine_changed = parts_->shine.update(seconds);
  const bool animation_changed = parts_->animation.update(seconds);
  if (shine_changed || animation_changed) invalidate();
}

void SubLevelButton::draw_layers(Lark::Graphics* g) {
  Parts& p = *parts_;
  draw_control_rect(g, *this);
  // In a nonzero mode the picture shows even when closed, with the static shine until the button
  // is selected. In mode 0 a closed button shows no picture, though the selected shine and the
  // animation are still drawn.
  if (p.mode != 0) {
    draw_image(g, p.current, p.image_position);
    if (!p.selected) draw_image(g, p.shine_static, p.image_position);
  } else if (p.open) {
    draw_image(g, p.current, p.image_position);
  }
  if (p.selected) p.shine.draw(g);
  // A stopped animation shows its first frame.
  p.animation.draw(g);
}

bool SubLevelButton::open() const { return parts_->open; }
bool SubLevelButton::selected() const { return parts_->selected; }
bool SubLevelButton::shows_record() const { return parts_->record; }
const lark::AnimationSpot& SubLevelButton::shine() const { return parts_->shine; }
const lark::AnimationSpot& SubLevelButton::animation() const { return parts_->animation; }

void SubLevelButton::on_selected() {
  // The mode is fixed at construction, so a select and its matching deselect are both passed on or
  // both dropped.
  if (parts_->mode == single_mode) BasicButton::on_selected();
}

void SubLevelButton::on_deselected() {
  if (parts_->mode == single_mode) BasicButton::on_deselected();
}

void SubLevelButton::on_activated() {
  if (!parts_->open) return;
  if (parts_->mode == single_mode) BasicButton::on_activated();
  lark::AnimationSpot& animation = parts_->animation;
  // Looping is switched on before the playing test: if the last pass from an earlier activation is
  // still running, it carries on into a loop instead of jumping back to the first frame.
  animation.set_loop(true);
  if (!animation.is_playing()) restart(animation);
  invalidate();
}

void SubLevelButton::on_deactivated() {
  if (parts_->open && parts_->mode == single_mode) BasicButton::on_deactivated();
  // A running pass ends by itself.
  parts_->animation.set_loop(false);
}

}  // namespace nurax::ob::gui
