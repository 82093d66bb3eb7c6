// Texture animations: which of a map's texture frames to show at a local
// time, from evenly timed frames (TextureSequence) or from keyed times
// (TextureSwitcher).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a3d/keys/discrete_interpolator.h"
#include "foundation/stream/io_object.h"

namespace nurax::lark::a3d {

class TextureAnimation : public io::Object {
 public:
  // The declared class of a null reference.
  static constexpr const char* stream_name = "class nurax::lark::a3d::TextureAnimation";

  // Nothing of the base is stored.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  virtual std::int32_t frame_index(float time) const = 0;
  virtual float begin_time() const = 0;
  virtual float end_time() const = 0;
};

class TextureSequence : public TextureAnimation {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::TextureSequence";

  // i32 0, frame duration, start time, frame count.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  // The frame reached after the start, counted backwards before it, the
  // last frame after the end; 0 for fewer than two frames.
  std::int32_t frame_index(float time) const override;
  float begin_time() const override { return start_time_; }
  float end_time() const override { return static_cast<float>(frame_count_) * frame_duration_ + start_time_; }

  void set_frames(std::int32_t count, float duration, float start_time) {
    frame_count_ = count;
    frame_duration_ = duration;
    start_time_ = start_time;
  }
  std::int32_t frame_count() const { return frame_count_; }
  float frame_duration() const { return frame_duration_; }
  float start_time() const { return start_time_; }

 private:
  std::int32_t frame_count_ = 0;
  float frame_duration_ = 0.033f;
  float start_time_ = 0;
};

class TextureSwitcher : public TextureAnimation {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::TextureSwitcher";
  using Keys = g::DiscreteInterpolator<g::DiscreteKey<std::int32_t>>;

  // u8 1, end time, the texture names, the keys' body, frame count, begin
  // time.
  void save(io::OStream& out) const override;
  // Version 0 bodies carry no begin time.
  void load(io::IStream& in) override;

  // The frame of the last key at or before the time, clamped into the
  // frames; 0 without keys or frames.
  std::int32_t frame_index(float time) const override;
  float begin_time() const override { return begin_time_; }
  float end_time() const override { return end_time_; }

  // An existing key of the same time stays. The track's last time becomes
  // this key's time and its first time that of the earliest key.
  void add_key(float time, std::int32_t index);
  // No keys, track times 0, no frames.
  void clear_keys();

  void set_frame_count(std::int32_t count) { frame_count_ = count; }
  std::int32_t frame_count() const { return frame_count_; }
  void set_begin_time(float time) { begin_time_ = time; }
  void set_end_time(float time) { end_time_ = time; }
  const Keys& keys() const { return keys_; }
  std::vector<std::string>& texture_names() { return texture_names_; }
  const std::vector<std::string>& texture_names() const { return texture_names_; }

 private:
  std::vector<std::string> texture_names_;
  std::int32_t frame_count_ = 0;
  Keys keys_;
  float end_time_ = 1e12f;
  float begin_time_ = 0;
};

}  // namespace nurax::lark::a3d
