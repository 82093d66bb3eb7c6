// The keys of a track held in increasing time, one per time value, with the
// track's stored first and last times: what both families of tracks share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "a3d/keys/key_values.h"
#include "foundation/stream/io_object.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

template <class Key>
class KeyTrack : public io::Object {
 public:
  using key_type = Key;
  using value_type = decltype(Key::value);

  // The keys at and around a time, each possibly absent.
  struct Bracket {
    const Key* first = nullptr;
    const Key* second = nullptr;
  };

  // The first and last key times as stored: nothing derives them from the
  // keys, so whoever builds a track in code sets them.
  float first_time() const { return first_time_; }
  float last_time() const { return last_time_; }
  void set_first_time(float time) { first_time_ = time; }
  void set_last_time(float time) { last_time_ = time; }

  const std::vector<Key>& keys() const { return keys_; }
  // Adds the key unless one of its time is held already (that one stays) or
  // its time is not a number; true when it was added.
  bool insert(Key key) {
    if (std::isnan(key.time)) return false;
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Key& held, float time) { return held.time < time; });
    if (at != keys_.end() && at->time == key.time) return false;
    keys_.insert(at, std::move(key));
    return true;
  }
  void clear_keys() { keys_.clear(); }

  // Before the first key: the first key alone; between keys: the key at or
  // before `time` and the next one; at or after the last key: the last key
  // alone. No key at all on an empty track.
  Bracket bracket(float time) const {
    if (keys_.empty()) return {};
    const std::size_t after = first_after(time);
    if (after == 0) return {&keys_.front(), nullptr};
    if (after == keys_.size()) return {&keys_.back(), nullptr};
    return {&keys_[after - 1], &keys_[after]};
  }

 protected:
  KeyTrack() = default;
  KeyTrack(const KeyTrack&) = default;
  KeyTrack& operator=(const KeyTrack&) = default;
  ~KeyTrack() override = default;

  // The index of the first key whose time is greater than `time`; the
  // number of keys when there is none.
  std::size_t first_after(float time) const {
    const auto found =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& key) { return t < key.time; });
    return static_cast<std::size_t>(found - keys_.begin());
  }

  void write_times(io::OStream& out) const { out.write_value(first_time_).write_value(last_time_); }
  void read_times(io::IStream& in) { in.read_value(first_time_).read_value(last_time_); }

  // u32 count, then the keys in increasing time, each its value and its time.
  void write_keys(io::OStream& out) const {
    out.write_int32(static_cast<std::uint32_t>(keys_.size()));
    for (const Key& key : keys_) {
      write_key_value(out, key.value);
      out.write_value(key.time);
    }
  }

  // u32 count and that many keys, added to the keys held. Keys need not
  // arrive in order; of keys with equal times the one held or read first
  // stays. A short read keeps the keys read before it.
  void read_keys(io::IStream& in) {
    std::uint32_t count = 0;
    if (!in.read_int32(count).good()) return;
    constexpr std::size_t stored_key_size = stored_value_size<value_type> + sizeof(float);
    keys_.reserve(keys_.size() + std::min<std::uint64_t>(count, in.bytes_known_left() / stored_key_size));
    bool in_order = true;
    for (std::uint32_t i = 0; i < count; ++i) {
      Key key;
      read_key_value(in, key.value);
      in.read_value(key.time);
      if (!in.good()) break;
      // A time that is not a number has no place in the order.
      if (std::isnan(key.time)) continue;
      if (!keys_.empty() && !(keys_.back().time < key.time)) in_order = false;
      keys_.push_back(std::move(key));
    }
    if (!in_order) {
      // Sorting keeps keys of equal times in the order they came, so the
      // first of them is the one that stays.
      std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
      keys_.erase(std::unique(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time == b.time; }),
                  keys_.end());
    }
  }

 private:
  float first_time_ = std::numeric_limits<float>::max();
  float last_time_ = std::numeric_limits<float>::min();
  std::vector<Key> keys_;
};

}  // namespace nurax::g
