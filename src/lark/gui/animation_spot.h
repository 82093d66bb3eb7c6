// nurax::lark::AnimationSpot: a spot that plays a sprite-sheet animation,
// one image holding every frame and its frame table telling where each
// frame lies; a play clock in milliseconds picks the frame, drawn with
// optional mirroring, additive mode, tint, rotation, scale, a sub-pixel
// position and a free 4x4 transform.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "foundation/math/matrix4.h"
#include "foundation/point2.h"
#include "framework/color.h"
#include "framework/rect.h"
#include "lark/gui/basic_spot.h"

namespace Lark {
class Image;
class Transform;
}  // namespace Lark

namespace nurax::lark {

class AnimationData;

class AnimationSpot : public BasicSpot {
 public:
  // Play directions.
  static constexpr int forward = 0;
  static constexpr int backward = 1;

  AnimationSpot();
  ~AnimationSpot() override;

  // The image and its frame table from the main skin (the image's grid
  // when there is no skin); the spot takes the table's frame box as its
  // size. The play time is kept: set it again for another frame count.
  void set_image(const boost::shared_ptr<Lark::Image>& image);
  const boost::shared_ptr<Lark::Image>& image() const;
  // From the main skin: "position", the image whose id is the path,
  // "play_time" (required), "loop" and "additive" (which only turns on).
  void load(const std::string& path);

  // Seconds; the time per frame follows from the frame count (100 ms when
  // there are no frames or it rounds to 0).
  void set_play_time(float seconds);
  float play_time() const;
  // Moves the clock and picks the frame.
  void set_time(float seconds);
  float time() const;

  // From the first frame; nothing without an image.
  void play();
  // Back to the first frame, drawn only when not hidden when stopped.
  void stop();
  void pause();
  void resume();
  // Playing and not paused.
  bool is_playing() const;

  void set_loop(bool loop);
  bool loop() const;
  void set_mirror(bool mirror);
  bool mirror() const;
  void set_additive(bool additive);
  bool additive() const;
  void set_hide_when_stopped(bool hide);
  bool hide_when_stopped() const;
  // Any other value than forward and backward fails on the next update.
  void set_direction(int direction);
  int direction() const;

  void set_color(const Lark::Color& color);
  const Lark::Color& color() const;
  // The colour's alpha in 0..1.
  float alpha() const;
  void set_alpha(float alpha);
  void set_angle(float radians);
  float angle() const;
  void set_scale(float scale);
  float scale() const;
  // Acts after the frame's own placement.
  void set_matrix(const math::Matrix4& matrix);
  const math::Matrix4& matrix() const;

  // The whole pixels through set_position, the rest kept as the
  // fractional offset (set_position and every move reset it).
  void set_position_f(const math::Point2<float>& position);
  math::Point2<float> position_f() const;

  const boost::shared_ptr<AnimationData>& animation_data() const;
  bool has_image() const;
  // 0 without a frame table.
  int frame_count() const;
  // The frame box; (0, 0) without a frame table.
  math::Dimensions2<int> frame_size() const;
  // The frame the clock points at.
  int current_frame() const;
  // The current frame's part of the image.
  const Lark::Rect& source_rect() const;
  // The frame box placed at the source rectangle's corner.
  SpotRect frame_box_in_image() const;
  // Maps a point of the current frame's source rectangle (from its corner)
  // to the screen: the frame's offset in its box, then the scale (x
  // negated when mirrored), the rotation about the box's centre and the
  // spot's position.
  math::Matrix4 frame_transform() const;
  // frame_transform, then the user matrix.
  math::Matrix4 full_transform() const;
  // Left, top, right, bottom around the transformed frame; zeros without
  // a frame table.
  math::Vector4 screen_bounds() const;

  // A new spot with this one's settings and a cleared play state; the
  // mirror and visible flags, the colour's red, green and blue and the
  // clock are not copied.
  virtual std::unique_ptr<AnimationSpot> clone() const;

 protected:
  void on_draw(Lark::Graphics* g) override;
  bool on_update(float seconds) override;
  void on_moved() override;

 private:
  // Takes the frame the clock points at; true when it changed.
  bool choose_frame();
  // The clock in milliseconds, as set_time: the end of a pass is set in
  // whole milliseconds, never through seconds and back.
  void set_time_ms(std::int32_t ms);

  struct Record;
  std::unique_ptr<Record> record_;
};

// Whether every element equals the identity's exactly.
bool is_identity(const math::Matrix4& matrix);
// The framework transform's 3x3 matrix as a row-vector 4x4 matrix.
math::Matrix4 matrix_from_transform(const Lark::Transform& transform);
// Grows the rectangle (left, top, right, bottom in x, y, z, w) to hold the
// point.
void extend_bounds(math::Vector4& bounds, const math::Point2<float>& point);

}  // namespace nurax::lark
