/*
 * Chooses a frame index for a local time and stores the data behind that choice. A sequence
 * divides the time since its start by a fixed frame duration, while a switcher looks the time up
 * in a stepped key track. Both force the result into the existing frames, so a time outside the
 * animation still gives a usable index. The loaders read fields in exactly the order the savers
 * write them.
 */
#include "a3d/controllers/texture_animation.h"

#include <algorithm>
#include <limits>

#include "foundation/math/saturate.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

namespace {

constexpr std::int32_t sequence_version = 0;
constexpr std::uint8_t switcher_version = 1;
// Announces that the real count follows in the next word.
constexpr std::uint32_t long_count = 0xFFFFFFFEu;

// Strings take at least their four length bytes: a count beyond what the
// stream holds cannot be right.
void read_string_list(io::IStream& in, std::vector<std::string>& out) {
  // Clearing first means a failed count leaves an empty list; a failure further on keeps the
  // strings already read.
  out.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  if (count == long_count && !in.read_int32(count).good()) return;
  // Only the reservation is capped, so a false count cannot demand huge memory: with 40 bytes
  // left, a count of 1000000 reserves 10 entries. The loop then ends at the first string that
  // fails to read.
  out.reserve(std::min<std::uint64_t>(count, in.bytes_known_left() / 4));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string text;
    if (!in.read_string(text).good()) return;
    out.push_back(std::move(text));
  }
}

}  // namespace

void TextureAnimation::save(io::OStream&) const {}

void TextureAnimation::load(io::IStream&) {}

// TextureSequence ------------------------------------------------------------

void TextureSequence::save(io::OStream& out) const {
  out.write_int32(sequence_version);
  out.write_value(frame_duration_).write_value(start_time_);
  out.write_int32(frame_count_);
}

void TextureSequence::load(io::IStream& in) {
  std::int32_t unused = 0;
  in.read_int32(unused);
  in.read_value(frame_duration_).read_value(start_time_);
  in.read_int32(frame_count_);
}

std::int32_t TextureSequence::frame_index(float time) const {
  if (frame_count_ <= 1) return 0;
  // With start 1 and duration 0.5, time 0 gives -2, which the next step turns into frame 2. Time
  // 11 gives 20, which ten frames cut to 9.
  std::int32_t index = math::saturated_int32((time - start_time_) / frame_duration_);
  // The saturated lowest value has no positive counterpart.
  index = index == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                            : (index < 0 ? -index : index);
  return index >= frame_count_ ? frame_count_ - 1 : index;
}

// TextureSwitcher ------------------------------------------------------------

void TextureSwitcher::save(io::OStream& out) const {
  io::write_byte(out, switcher_version);
  out.write_value(end_time_);
  out.write_int32(static_cast<std::uint32_t>(texture_names_.size()));
  for (const std::string& name : texture_names_) out.write_block(name);
  keys_.save(out);
  out.write_int32(frame_count_);
  out.write_value(begin_time_);
}

void TextureSwitcher::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_value(end_time_);
  read_string_list(in, texture_names_);
  keys_.load(in);
  in.read_int32(frame_count_);
  // Reset before the version test, so loading a version 0 body into a used object does not keep
  // its earlier begin time.
  begin_time_ = 0;
  if (version != 0) in.read_value(begin_time_);
}

std::int32_t TextureSwitcher::frame_index(float time) const {
  if (keys_.keys().empty() || frame_count_ <= 0) return 0;
  // std::clamp needs its upper bound to be no less than its lower one, which the frame count test
  // above ensures. With four frames, a key index of 7 shows frame 3.
  return std::clamp(keys_.value_at(time), 0, frame_count_ - 1);
}

// This moves the track's own times only; begin_time_ and end_time_, which give a controller its
// range, are set separately.
void TextureSwitcher::add_key(float time, std::int32_t index) {
  keys_.insert({index, time});
  keys_.set_last_time(time);
  if (!keys_.keys().empty()) keys_.set_first_time(keys_.keys().front().time);
}

void TextureSwitcher::clear_keys() {
  keys_.clear_keys();
  keys_.set_first_time(0);
  keys_.set_last_time(0);
  frame_count_ = 0;
}

}  // namespace nurax::lark::a3d
