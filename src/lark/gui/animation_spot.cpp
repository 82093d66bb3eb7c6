/*
 * Plays a sprite sheet as a spot: a millisecond clock in the record picks a frame, and the frame
 * table gives the source rectangle and offset that drawing uses. set_image fetches the table and
 * empties the cached frame; set_play_time divides by that table's frame count, so it belongs after
 * set_image. While the spot plays, on_update moves the clock and choose_frame refreshes the cache
 * when the frame number changes. on_draw and the transform methods read only that cache. The
 * position is the base spot's whole pixels plus a fraction kept here.
 */
#include "lark/gui/animation_spot.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <boost/make_shared.hpp>

#include "foundation/exception.h"
#include "foundation/math/matrix33.h"
#include "foundation/math/vector3.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/matrix3.h"
#include "framework/transform.h"
#include "lark/gui/animation_data.h"
#include "lark/gui/draw_image_transform_3f.h"
#include "lark/gui/skin.h"
#include "lark/gui/spot_drawing_state.h"

namespace nurax::lark {

namespace {

// Serves the clock as well as frame numbers. A huge step stops at the limit instead of wrapping
// round to the other sign, which would hide the end of a pass from on_update.
std::int32_t clamped_frame(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The skin's table for the image; the image's own grid without a skin,
// which is what the skin gives an image made in memory.
boost::shared_ptr<AnimationData> frame_table(const Lark::Image& image) {
  if (Skin* s = skin()) return s->animation_data(image);
  return boost::make_shared<AnimationRegularData>(image);
}

}  // namespace

// source and frame_offset are a cache of the table entry numbered by frame, cut to the image; the
// three change together in choose_frame and are reset together in set_image.
struct AnimationSpot::Record {
  boost::shared_ptr<Lark::Image> image;
  boost::shared_ptr<AnimationData> data;
  std::int32_t time = 0;
  std::int32_t play_time = 0;
  // 0 only until the first set_play_time, and current_frame then answers 0 without dividing.
  std::int32_t time_per_frame = 0;
  Lark::Rect source;
  // The current frame's place in its box.
  math::Point2<int> frame_offset;
  // -1 means that no frame has been chosen yet.
  std::int32_t frame = -1;
  bool playing = false;
  // Not the opposite of playing: a new spot has both flags false, and on_draw then shows nothing
  // whatever hide_when_stopped says.
  bool stopped = false;
  bool paused = false;
  bool loop = false;
  bool mirror = false;
  bool additive = false;
  bool hide_when_stopped = true;
  std::int32_t direction = forward;
  Lark::Color color = Lark::Color::White;
  float angle = 0;
  float scale = 1;
  math::Point2<float> fraction;
  math::Matrix4 matrix = math::Matrix4::identity();
  // Must change with matrix, because on_draw picks its drawing path by this flag alone.
  bool matrix_is_identity = true;
};

AnimationSpot::AnimationSpot() : record_(std::make_unique<Record>()) {}

AnimationSpot::~AnimationSpot() = default;

void AnimationSpot::set_image(const boost::shared_ptr<Lark::Image>& image) {
  Record& r = *record_;
  r.image = image;
  r.data = image ? frame_table(*image) : nullptr;
  // Without this reset, choose_frame would see an unchanged frame number and keep the old image's
  // rectangle.
  r.frame = -1;
  r.source = Lark::Rect();
  r.frame_offset = {};
  if (r.data) set_dimensions(frame_size());
  // A running spot shows the new sheet at once. Otherwise source stays empty until play, stop,
  // set_time or the next running update chooses a frame.
  if (r.image && r.playing && !r.paused) choose_frame();
}

const boost::shared_ptr<Lark::Image>& AnimationSpot::image() const { return record_->image; }

void AnimationSpot::load(const std::string& path) {
  Skin* s = skin();
  if (s == nullptr) throw_runtime_error(NURAX_HERE, ("No skin to load the animation spot " + path).c_str());
  set_position(s->position(path));
  set_image(s->image(path));
  // After set_image, because the time per frame is worked out from the new table's frame count.
  set_play_time(s->float_value(path, "play_time"));
  record_->loop = s->bool_value(path, "loop", false);
  if (s->bool_value(path, "additive", false)) record_->additive = true;
}

void AnimationSpot::set_play_time(float seconds) {
  Record& r = *record_;
  r.play_time = seconds_to_ms(seconds);
  const int count = frame_count();
  // 1 second over 8 frames gives 125 ms each. Over 3 frames it gives 333 ms, and the odd
  // millisecond at the end falls to the last frame through the cap in current_frame.
  r.time_per_frame = count > 0 ? round_to_pixel(static_cast<double>(r.play_time) / count) : 0;
  // Keeps the divisor in current_frame from being 0, for example when 2 ms are spread over 8
  // frames.
  if (r.time_per_frame == 0) r.time_per_frame = 100;
}

float AnimationSpot::play_time() const { return static_cast<float>(record_->play_time) / 1000; }

void AnimationSpot::set_time(float seconds) { set_time_ms(seconds_to_ms(seconds)); }

void AnimationSpot::set_time_ms(std::int32_t ms) {
  record_->time = ms;
  // Chosen here directly, since on_update does nothing for a spot that is paused or not playing.
  choose_frame();
  update(0);
}

float AnimationSpot::time() const { return static_cast<float>(record_->time) / 1000; }

void AnimationSpot::play() {
  Record& r = *record_;
  if (!r.image) return;
  r.time = 0;
  choose_frame();
  update(0);
  r.playing = true;
  r.stopped = false;
  r.paused = false;
}

// Also ends a pass that does not loop, so a spot kept visible when stopped then shows its first
// frame, not its last. The paused flag is left as it is; play clears it.
void AnimationSpot::stop() {
  Record& r = *record_;
  r.playing = false;
  r.stopped = true;
  r.time = 0;
  choose_frame();
  update(0);
}

void AnimationSpot::pause() { record_->paused = true; }

void AnimationSpot::resume() { record_->paused = false; }

bool AnimationSpot::is_playing() const { return record_->playing && !record_->paused; }

void AnimationSpot::set_loop(bool loop) { record_->loop = loop; }

bool AnimationSpot::loop() const { return record_->loop; }

void AnimationSpot::set_mirror(bool mirror) { record_->mirror = mirror; }

bool AnimationSpot::mirror() const { return record_->mirror; }

void AnimationSpot::set_additive(bool additive) { record_->additive = additive; }

bool AnimationSpot::additive() const { return record_->additive; }

void AnimationSpot::set_hide_when_stopped(bool hide) { record_->hide_when_stopped = hide; }

bool AnimationSpot::hide_when_stopped() const { return record_->hide_when_stopped; }

void AnimationSpot::set_direction(int direction) { record_->direction = direction; }

int AnimationSpot::direction() const { return record_->direction; }

void AnimationSpot::set_color(const Lark::Color& color) { record_->color = color; }

const Lark::Color& AnimationSpot::color() const { return record_->color; }

float AnimationSpot::alpha() const {
  const int a = record_->color.mAlpha;
  return a == 255 ? 1.0f : static_cast<float>(a) / 255;
}

// The opacity lives in the colour's alpha byte, so set_color replaces it too, and alpha() gives it
// back in steps of 1/255. Values outside 0..1 are clamped.
void AnimationSpot::set_alpha(float alpha) {
  record_->color.mAlpha = std::clamp(round_to_pixel(static_cast<double>(alpha) * 255), 0, 255);
}

void AnimationSpot::set_angle(float radians) { record_->angle = radians; }

float AnimationSpot::angle() const { return record_->angle; }

void AnimationSpot::set_scale(float scale) { record_->scale = scale; }

float AnimationSpot::scale() const { return record_->scale; }

void AnimationSpot::set_matrix(const math::Matrix4& matrix) {
  record_->matrix = matrix;
  record_->matrix_is_identity = is_identity(matrix);
}

const math::Matrix4& AnimationSpot::matrix() const { return record_->matrix; }

void AnimationSpot::set_position_f(const math::Point2<float>& position) {
  const math::Point2<int> whole(math::saturated_int32(position.x), math::saturated_int32(position.y));
  set_position(whole);
  // Stored after set_position, because a move resets the fraction through on_moved. A position of
  // 10.25 is kept as the whole pixel 10 and the fraction 0.25.
  record_->fraction = {position.x - static_cast<float>(whole.x), position.y - static_cast<float>(whole.y)};
}

math::Point2<float> AnimationSpot::position_f() const {
  return {static_cast<float>(rect().left) + record_->fraction.x, static_cast<float>(rect().top) + record_->fraction.y};
}

const boost::shared_ptr<AnimationData>& AnimationSpot::animation_data() const { return record_->data; }

bool AnimationSpot::has_image() const { return record_->image != nullptr; }

int AnimationSpot::frame_count() const {
  return record_->data ? static_cast<int>(std::min<unsigned>(record_->data->frame_count(), INT32_MAX)) : 0;
}

math::Dimensions2<int> AnimationSpot::frame_size() const {
  return record_->data ? record_->data->frame_size() : math::Dimensions2<int>();
}

// At 100 ms per frame, a clock of 250 gives frame 2; with 8 frames, a clock of 1000 gives 10,
// capped to 7. An empty table gives -1 and a negative clock can give a negative number, which
// choose_frame turns into a frame of zeros.
int AnimationSpot::current_frame() const {
  const Record& r = *record_;
  if (r.time_per_frame == 0) return 0;
  return clamped_frame(std::min<std::int64_t>(std::int64_t{r.time} / r.time_per_frame, frame_count() - 1));
}

const Lark::Rect& AnimationSpot::source_rect() const { return record_->source; }

SpotRect AnimationSpot::frame_box_in_image() const {
  const Lark::Rect& source = record_->source;
  const math::Dimensions2<int> box = frame_size();
  return {source.mX, source.mY, source.mX + box.width, source.mY + box.height};
}

// Take a 100 x 80 box at (200, 100) and a frame offset of (10, 20), with scale 1 and no rotation.
// The source corner first goes to (-40, -20), mirroring turns that into (40, -20), and the last
// step adds (250, 140), giving (290, 120).
math::Matrix4 AnimationSpot::frame_transform() const {
  const Record& r = *record_;
  const math::Dimensions2<int> box = frame_size();
  const float half_width = static_cast<float>(box.width) / 2;
  const float half_height = static_cast<float>(box.height) / 2;
  math::Matrix4 m = math::Matrix4::identity();
  // Puts the box's centre at the origin, so that the mirroring, scale and rotation below turn
  // about it and not about the trimmed rectangle's centre.
  m.translate(
      {static_cast<float>(r.frame_offset.x) - half_width, static_cast<float>(r.frame_offset.y) - half_height, 0});
  m.scale(math::Vector4(r.mirror ? -r.scale : r.scale, r.scale, r.scale));
  math::Matrix33 rotation;
  math::rotation_matrix3({0, 0, -1}, r.angle, rotation);
  m.rotate(rotation);
  const math::Point2<float> at = position_f();
  m.translate({at.x + half_width, at.y + half_height, 0});
  return m;
}

// Points are row vectors, so the left factor acts first.
math::Matrix4 AnimationSpot::full_transform() const { return frame_transform() * record_->matrix; }

math::Vector4 AnimationSpot::screen_bounds() const {
  if (!record_->data) return {};
  const math::Matrix4 m = full_transform();
  const auto w = static_cast<float>(record_->source.mWidth);
  const auto h = static_cast<float>(record_->source.mHeight);
  const auto corner = [&](float x, float y) {
    const math::Point3<float> p = math::transform_point(math::Point3<float>{x, y, 0}, m);
    return math::Point2<float>(p.x, p.y);
  };
  const math::Point2<float> first = corner(0, 0);
  // Starts from a real corner, not from zeros, which would pull the screen's origin into the
  // bounds. All four corners are needed because a rotation can make any of them the outermost.
  math::Vector4 bounds(first.x, first.y, first.x, first.y);
  extend_bounds(bounds, corner(0, h));
  extend_bounds(bounds, corner(w, 0));
  extend_bounds(bounds, corner(w, h));
  return bounds;
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const {
  const Record& r = *record_;
  auto copy = std::make_unique<AnimationSpot>();
  if (r.image) {
    // Goes before set_play_time, which needs the frame count, and before set_dimensions, since
    // set_image puts the frame box in as the size.
    copy->set_image(r.image);
    copy->set_play_time(play_time());
  }
  copy->set_loop(r.loop);
  if (r.additive) copy->set_additive(true);
  copy->set_alpha(alpha());
  copy->set_hide_when_stopped(r.hide_when_stopped);
  copy->set_direction(r.direction);
  copy->set_dimensions(dimensions());
  // Copies the fraction along with the whole pixels, which set_position alone would lose.
  copy->set_position_f(position_f());
  copy->set_angle(r.angle);
  copy->set_scale(r.scale);
  copy->record_->matrix = r.matrix;
  copy->record_->matrix_is_identity = r.matrix_is_identity;
  return copy;
}

void AnimationSpot::on_draw(Lark::Graphics* g) {
  const ProfileScope scope("AnimationSpot::on_draw()");
  const Record& r = *record_;
  // A paused spot still counts as playing and stays on screen, holding its frame.
  if (!visible() || !r.image || !(r.playing || (r.stopped && !r.hide_when_stopped))) return;
  // Both are locals of the whole method, so they span whichever of the three draw calls is taken.
  const SpotAdditive additive(*g, r.additive);
  const SpotTint tint(*g, r.color);
  Lark::Image* image = r.image.get();
  if (!r.matrix_is_identity) {
    DrawImageTransform3F(g, image, r.source, full_transform());
  } else if (r.angle != 0 || r.scale != 1 || r.fraction.x != 0 || r.fraction.y != 0) {
    // The point where the centre of the trimmed rectangle lands on the screen. It differs from the
    // box's centre when the trimming is uneven, so it is mapped through the full placement.
    const math::Point3<float> centre = math::transform_point(
        math::Point3<float>{static_cast<float>(r.source.mWidth) / 2, static_cast<float>(r.source.mHeight) / 2, 0},
        frame_transform());
    Lark::Transform transform;
    transform.Scale(r.mirror ? -r.scale : r.scale, r.scale);
    transform.Rotate(r.angle);
    transform.Translate(centre.x, centre.y);
    g->DrawImageTransform(image, transform, r.source, 0, 0);
  } else {
    // Mirrored, the frame's offset counts from the box's right edge.
    const int x = r.mirror ? frame_size().width - r.frame_offset.x - r.source.mWidth : r.frame_offset.x;
    // In a box 100 wide, a part 30 wide at offset 10 is drawn at 10, or mirrored at 100 - 10 - 30
    // = 60.
    g->DrawImageMirror(image, rect().left + x, rect().top + r.frame_offset.y, r.source, r.mirror);
  }
}

bool AnimationSpot::on_update(float seconds) {
  Record& r = *record_;
  if (!r.image || !r.playing || r.paused) return false;
  const std::int64_t step = seconds_to_ms(seconds);
  if (r.direction == forward) {
    r.time = clamped_frame(r.time + step);
    // A clock equal to play_time still belongs to the pass; only going beyond it ends or restarts
    // the pass.
    if (r.time > r.play_time) {
      if (!r.loop) {
        // Puts the clock exactly on play_time, which the test above does not count as past the
        // end, so the update(0) inside cannot end the pass a second time.
        set_time_ms(r.play_time);
        stop();
        return true;
      }
      // The overshoot is dropped: with a play time of 1000, a step of 30 from 990 restarts at 0,
      // not at 20.
      r.time = 0;
    }
  } else if (r.direction == backward) {
    r.time = clamped_frame(r.time - step);
    if (r.time < 0) {
      if (!r.loop) {
        set_time_ms(0);
        stop();
        return true;
      }
      r.time = r.play_time;
    }
  } else {
    throw_exception("NOT IMPLEMENTED");
  }
  return choose_frame();
}

void AnimationSpot::on_moved() { record_->fraction = {}; }

// The result tells on_update's caller whether the shown frame changed, not whether the clock
// moved.
bool AnimationSpot::choose_frame() {
  Record& r = *record_;
  if (!r.data) return false;
  const int frame = current_frame();
  if (frame == r.frame) return false;
  r.frame = frame;
  AnimationFrame f = frame >= 0 ? r.data->frame(static_cast<unsigned>(frame)) : AnimationFrame();
  // A frame file's rectangles are not trusted to lie inside the image.
  if (r.image) f = clip_frame(f, r.image->GetWidth(), r.image->GetHeight());
  // Taken after the clipping, so the offset already includes what was cut at the left and top.
  r.frame_offset = {f.offset_x, f.offset_y};
  r.source = Lark::Rect(f.left, f.top, f.right - f.left, f.bottom - f.top);
  return true;
}

bool is_identity(const math::Matrix4& matrix) { return matrix == math::Matrix4::identity(); }

// Transposes while copying: element (row, column) goes to (column, row), and index 2 becomes 3 to
// leave a place for z. The translation in t.m[0][2] and t.m[1][2] thus lands in m[3][0] and
// m[3][1], where row vectors need it.
math::Matrix4 matrix_from_transform(const Lark::Transform& transform) {
  const Lark::Matrix3& t = transform.GetMatrix();
  math::Matrix4 m;
  m.m[0][0] = t.m[0][0];
  m.m[0][1] = t.m[1][0];
  m.m[0][3] = t.m[2][0];
  m.m[1][0] = t.m[0][1];
  m.m[1][1] = t.m[1][1];
  m.m[1][3] = t.m[2][1];
  m.m[2][2] = 1;
  m.m[3][0] = t.m[0][2];
  m.m[3][1] = t.m[1][2];
  m.m[3][3] = t.m[2][2];
  return m;
}

// The bounds must already hold at least one real point, as in screen_bounds.
void extend_bounds(math::Vector4& bounds, const math::Point2<float>& point) {
  bounds.x = std::min(bounds.x, point.x);
  bounds.y = std::min(bounds.y, point.y);
  bounds.z = std::max(bounds.z, point.x);
  bounds.w = std::max(bounds.w, point.y);
}

}  // namespace nurax::lark
