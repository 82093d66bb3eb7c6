/*
 * Plays a shared animation for one user, keeping the time, the placement and the started sounds
 * outside the animation. update moves the time on and turns the step into windows that decide
 * which sound events start or stop, while set_time jumps and rebuilds the list of playing sounds
 * from scratch. Both record what they start in playing_, which stop_sounds empties. render
 * combines the placement with that of the parents and hands the animation over to be drawn at this
 * player's time.
 */
#include "a3d/render/animation_render.h"

#include <algorithm>
#include <cmath>

#include "a3d/render/animation_drawing.h"
#include "a3d/render/animation_sounds.h"
#include "foundation/math/matrix33.h"
#include "foundation/profile/profile.h"
#include "framework/app/rand.h"

namespace nurax::lark::a3d {

namespace {

using SoundInfo = Animation::SoundInfo;

// Two half-open windows of event times; an event fires when either holds it.
struct Windows {
  float a0 = 0;
  float a1 = 0;
  float b0 = 0;
  float b1 = 0;

  // The end is left out so that an event on the border of two updates fires once: with steps 1.0
  // to 1.1 and 1.1 to 1.2, an event at 1.1 belongs to the second.
  bool hold(float t) const { return (a0 <= t && t < a1) || (b0 <= t && t < b1); }
};

// An empty candidate gives −1, which is passed on as the sound's id.
std::int32_t sound_id(const boost::shared_ptr<const std::int32_t>& candidate) { return candidate ? *candidate : -1; }

// An index below the count from a generator's non-negative result.
std::size_t pick(int random, std::size_t count) { return static_cast<std::size_t>(random) % count; }

}  // namespace

AnimationRender::~AnimationRender() { stop_sounds(sound_fade_rate); }

float AnimationRender::play_time() const { return animation_ ? animation_->play_time() : 0; }

bool AnimationRender::is_finished() const { return !animation_ || time_ >= animation_->play_time(); }

// Events are matched by name and start time, not by address. An entry whose event no longer exists
// does not count.
bool AnimationRender::is_playing_loop(const SoundInfo& event) const {
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& entry) {
    const boost::shared_ptr<SoundInfo> started = entry.event.lock();
    return started && started->loop && started->name == event.name && started->start_time == event.start_time;
  });
}

// An entry whose event is gone is treated as not looping and leaves when its sound ends. Without a
// sound system such entries leave at once.
void AnimationRender::drop_finished_sounds() {
  AnimationSounds* sounds = animation_sounds();
  std::erase_if(playing_, [&](const Playing& entry) {
    const boost::shared_ptr<SoundInfo> event = entry.event.lock();
    if (event && event->loop) return false;
    return sounds == nullptr || !sounds->is_playing(entry.handle);
  });
}

void AnimationRender::update(float dt) {
  ProfileScope scope("AnimationRender::update()");
  const float old_time = time_;
  time_ = old_time + dt;
  const float new_time = time_;
  if (!animation_) return;

  Windows windows{old_time, new_time, old_time, new_time};
  const float length = animation_->play_time();
  if (animation_->is_looping() && length < new_time) {
    // A length of 0 gives not-a-numbers here: no window holds anything.
    windows.a0 = std::fmod(old_time, length);
    // For a length of 2 and a step from 1.9 to 2.1, the windows are [1.9, 2.1) and [−0.1, 0.1), so
    // events at 1.95 and at 0.05 both fire across the wrap.
    windows.a1 = windows.a0 + dt;
    windows.b1 = std::fmod(new_time, length);
    windows.b0 = windows.b1 - dt;
  }

  drop_finished_sounds();
  AnimationSounds* sounds = animation_sounds();
  for (const boost::shared_ptr<SoundInfo>& event : animation_->get_sounds()) {
    if (!event || !windows.hold(event->start_time)) continue;
    // The empty list must be ruled out before pick, which divides by the count.
    if (is_playing_loop(*event) || event->sounds.empty()) continue;
    const std::int32_t id = sound_id(event->sounds[pick(Lark::Rand(), event->sounds.size())]);
    const std::int32_t handle = sounds != nullptr ? sounds->play(id, event->loop) : 0;
    if (event->fade_in && sounds != nullptr) sounds->fade_in(handle, sound_fade_rate);
    // Recorded even without a sound system, with handle 0, so a looping event still counts as
    // started.
    playing_.push_back({event, handle});
  }
  // Runs after the starts, so an event whose start and stop both fall in this step is started and
  // stopped at once. A stop time of 0 means that the event has none.
  for (const Playing& entry : playing_) {
    const boost::shared_ptr<SoundInfo> event = entry.event.lock();
    if (event && event->stop_time != 0 && windows.hold(event->stop_time) && sounds != nullptr) {
      sounds->stop(entry.handle);
    }
  }
}

void AnimationRender::set_time(float t) {
  time_ = t;
  stop_sounds(0);
  if (!animation_ || !sounds_enabled_) return;
  AnimationSounds* sounds = animation_sounds();
  for (const boost::shared_ptr<SoundInfo>& event : animation_->get_sounds()) {
    // An event starting exactly at t is left out here, because the window of the next update
    // begins at t and fires it.
    if (!event || !(event->start_time < t) || event->sounds.empty()) continue;
    const std::int32_t id = sound_id(event->sounds[pick(Lark::Rand(), event->sounds.size())]);
    const float duration = sounds != nullptr ? sounds->duration(id) : 0;
    const float elapsed = t - event->start_time;
    if (!(t < event->start_time + duration) && !event->loop) continue;
    const std::int32_t handle = sounds != nullptr ? sounds->play(id, event->loop) : 0;
    if (sounds != nullptr) {
      // A looping sound begun more than its length ago is somewhere in a
      // later pass.
      const float fraction = duration > 0 ? std::fmod(elapsed, duration) / duration : 0;
      // The position is a fraction of the sound's length. For a start at 1, a duration of 4 and t
      // = 3 it is 0.5; a looping sound at t = 7 has 6 elapsed, 2 of them in the second pass, and
      // gets 0.5 too.
      sounds->set_position(handle, fraction);
      sounds->fade_in(handle, sound_fade_rate);
    }
    playing_.push_back({event, handle});
  }
}

void AnimationRender::stop_sounds(double fade) {
  if (AnimationSounds* sounds = animation_sounds()) {
    for (const Playing& entry : playing_) {
      if (fade > 0) {
        sounds->fade_out(entry.handle, true, fade);
      } else {
        sounds->stop(entry.handle);
      }
    }
  }
  // Fading sounds are forgotten here as well, so this player can no longer stop them.
  playing_.clear();
}

math::Matrix4 AnimationRender::get_transformation() const {
  ProfileScope scope("AnimationRender::get_transformation");
  math::Matrix4 m = math::Matrix4::identity();
  // Mirroring negates x before rotation and position are applied, so neither of those is mirrored.
  m.scale(math::Vector4(mirror_ ? -scale_ : scale_, scale_, scale_, 1));
  if (rotation_ != 0) {
    // The pivot is subtracted after scaling, so it is given in scaled units.
    m.translate(math::Vector3<float>(-pivot_.x, -pivot_.y, 0));
    math::Matrix33 turn;
    math::rotation_matrix3(math::Vector3<float>(0, 0, 1), rotation_, turn);
    m.rotate(turn);
    m.translate(math::Vector3<float>(pivot_.x, pivot_.y, 0));
  }
  m.translate(math::Vector3<float>(position_.x, position_.y, 0));
  std::string name = parent_transformation_;
  // Each name belongs to the animation one level up, so the child's name is used before the
  // parent's own replaces it. Parents are plain pointers: they must outlive this player, and a
  // cycle would never end. A parent's rotation and mirroring are not applied.
  for (const AnimationRender* parent = parent_; parent != nullptr; parent = parent->parent_) {
    // A parent without an animation has no named transformation to give:
    // its placement alone is applied.
    if (parent->animation_) m *= parent->animation_->named_transformation(name, parent->time_);
    m.scale(math::Vector4(parent->scale_, parent->scale_, parent->scale_, 1));
    m.translate(math::Vector3<float>(parent->position_.x, parent->position_.y, 0));
    name = parent->parent_transformation_;
  }
  return m;
}

void AnimationRender::render(Lark::Graphics* g) {
  if (!animation_) return;
  // Overrides stay in the shared animation after the draw, so each player puts its own in again. A
  // failed one does not stop the drawing.
  for (const auto& [name, image] : texture_overrides_) static_cast<void>(animation_->set_texture(name, image));
  const math::Matrix4 transform = get_transformation();
  a3d::render(*animation_, g, &transform, time_, color_, draw_mode_, draw_mode_filter_);
}

std::uint32_t AnimationRender::get_pixel(const math::Point2<int>& point) {
  if (!animation_) return 0;
  const auto x = static_cast<float>(mirror_ ? -point.x : point.x);
  return a3d::get_pixel(*animation_, x, static_cast<float>(point.y), time_);
}

}  // namespace nurax::lark::a3d
