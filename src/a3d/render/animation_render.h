// The player of a shared animation for one user: its own time, placement,
// colour, texture overrides and the sounds its events started.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "a3d/animation.h"
#include "foundation/math/matrix4.h"
#include "foundation/point2.h"
#include "framework/color.h"
#include "framework/graphics/graphics.h"

namespace nurax::lark::a3d {

class AnimationRender {
 public:
  // The rate the sounds of a player fade at.
  static constexpr double sound_fade_rate = 0.008;

  AnimationRender() = default;
  AnimationRender(const AnimationRender&) = delete;
  AnimationRender& operator=(const AnimationRender&) = delete;
  // Fades out the sounds this player started.
  ~AnimationRender();

  // Time, sounds and placement stay.
  void set_animation(boost::shared_ptr<Animation> animation) { animation_ = std::move(animation); }
  bool has_animation() const { return static_cast<bool>(animation_); }
  const boost::shared_ptr<Animation>& animation() const { return animation_; }

  void set_position(float x, float y) { position_ = {x, y}; }
  void set_position(const math::Point2<float>& position) { position_ = position; }
  const math::Point2<float>& position() const { return position_; }
  void set_color(int red, int green, int blue, int alpha) { color_ = Lark::Color(red, green, blue, alpha); }
  const Lark::Color& color() const { return color_; }
  void set_scale(float scale) { scale_ = scale; }
  void set_mirror(bool mirror) { mirror_ = mirror; }
  void set_sounds_enabled(bool enabled) { sounds_enabled_ = enabled; }
  // Follows the parent's named transformation at the parent's time.
  void set_parent(AnimationRender* parent, std::string transformation) {
    parent_ = parent;
    parent_transformation_ = std::move(transformation);
  }
  void set_draw_modes(std::int32_t draw_mode, std::int32_t draw_mode_filter) {
    draw_mode_ = draw_mode;
    draw_mode_filter_ = draw_mode_filter;
  }
  // Radians about the z axis, about the pivot.
  void set_rotation(float rotation, const math::Point2<float>& pivot) {
    rotation_ = rotation;
    pivot_ = pivot;
  }
  // Put into the shared animation before every draw.
  void set_texture_override(const std::string& name, boost::shared_ptr<Lark::Image> image) {
    texture_overrides_[name] = std::move(image);
  }

  float time() const { return time_; }
  // The animation's length; 0 without one.
  float play_time() const;
  // Without an animation, or at or past its length (looping ones too).
  bool is_finished() const;

  // Advances the time and fires the sound events the time passed: the
  // window [old, new), for looping animations taken modulo their length.
  void update(float dt);
  // Stops this player's sounds, then starts those of the events begun
  // before the time whose sounds still play there (looping ones always).
  void set_time(float t);
  // Fade > 0 fades them out, stopping when silent; otherwise stops them.
  void stop_sounds(double fade);

  // Scale (mirrored), rotation about the pivot, position, then each
  // parent's named transformation, scale and position.
  math::Matrix4 get_transformation() const;
  void render(Lark::Graphics* g);
  // The pixel at a point of the animation's own space (x mirrored with the
  // player); 0 without an animation.
  std::uint32_t get_pixel(const math::Point2<int>& point);

  // Sounds started and not yet dropped: finished sounds of events that do
  // not loop leave at the next update.
  std::size_t playing_count() const { return playing_.size(); }

 private:
  struct Playing {
    boost::weak_ptr<Animation::SoundInfo> event;
    std::int32_t handle = 0;
  };

  // Drops the entries whose sound has ended, but those of looping events,
  // which keep their sounds from being started again.
  void drop_finished_sounds();
  bool is_playing_loop(const Animation::SoundInfo& event) const;

  float time_ = 0;
  math::Point2<float> position_{0, 0};
  float scale_ = 1;
  Lark::Color color_{255, 255, 255, 255};
  bool mirror_ = false;
  bool sounds_enabled_ = true;
  boost::shared_ptr<Animation> animation_;
  AnimationRender* parent_ = nullptr;
  std::string parent_transformation_;
  std::int32_t draw_mode_ = -1;
  std::int32_t draw_mode_filter_ = -1;
  float rotation_ = 0;
  math::Point2<float> pivot_{0, 0};
  std::vector<Playing> playing_;
  std::map<std::string, boost::shared_ptr<Lark::Image>> texture_overrides_;
};

}  // namespace nurax::lark::a3d
