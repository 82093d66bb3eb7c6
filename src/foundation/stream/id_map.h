// A hash map for keys that are identities (pointers or ids): open addressing
// with linear probing, so the tables of a stream, which see one insertion or
// lookup per record, neither allocate per entry nor chase pointers. Slots
// live in chunks of equal size, which the heap hands out again cheaply when
// a table grows or the next stream builds its own. The key's zero value
// marks an empty slot and is never a key. Pointers to values stay valid
// until the next insertion.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace nurax {

template <class Key, class Value>
class IdMap {
  static_assert(std::is_pointer_v<Key> || std::is_integral_v<Key>);

  struct Slot {
    Key key{};
    Value value{};
  };
  // About 32 KiB per chunk.
  static constexpr std::size_t chunk_slots = std::bit_floor(std::max<std::size_t>(32768 / sizeof(Slot), 16));

 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  Value* find(Key key) {
    if (size_ == 0) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& slot = at(i);
      if (slot.key == key) return &slot.value;
      if (slot.key == Key{}) return nullptr;
    }
  }
  const Value* find(Key key) const { return const_cast<IdMap*>(this)->find(key); }

  // The value of the key, default-made when new; second tells whether it is.
  std::pair<Value*, bool> try_emplace(Key key) {
    if ((size_ + 1) * 4 > capacity_ * 3) grow();
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& slot = at(i);
      if (slot.key == key) return {&slot.value, false};
      if (slot.key == Key{}) {
        slot.key = key;
        ++size_;
        return {&slot.value, true};
      }
    }
  }
  Value& operator[](Key key) { return *try_emplace(key).first; }

  void erase(Key key) {
    if (size_ == 0) return;
    std::size_t hole = home(key);
    while (at(hole).key != key) {
      if (at(hole).key == Key{}) return;
      hole = next(hole);
    }
    // Moves later entries of the probe run back, so that no lookup stops early.
    for (std::size_t i = next(hole); at(i).key != Key{}; i = next(i)) {
      const std::size_t want = home(at(i).key);
      const bool movable = i > hole ? (want <= hole || want > i) : (want <= hole && want > i);
      if (movable) {
        at(hole) = std::move(at(i));
        hole = i;
      }
    }
    at(hole) = Slot{};
    --size_;
  }

  void clear() {
    chunks_.clear();
    capacity_ = 0;
    size_ = 0;
  }

  template <class F>
  void for_each(F&& f) {
    for (std::size_t i = 0; i < capacity_; ++i) {
      Slot& slot = at(i);
      if (slot.key != Key{}) f(slot.key, slot.value);
    }
  }

 private:
  Slot& at(std::size_t i) { return chunks_[i / chunk_slots][i % chunk_slots]; }

  std::size_t home(Key key) const {
    std::uint64_t bits;
    if constexpr (std::is_pointer_v<Key>) {
      bits = reinterpret_cast<std::uintptr_t>(key) >> 4;  // allocations are aligned
    } else {
      bits = static_cast<std::uint64_t>(key);
    }
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (capacity_ - 1); }

  void grow() {
    std::vector<std::unique_ptr<Slot[]>> old;
    old.swap(chunks_);
    const std::size_t old_capacity = capacity_;
    capacity_ = old_capacity == 0 ? 16 : old_capacity * 2;
    shift_ = 64 - std::countr_zero(capacity_);
    const std::size_t per_chunk = std::min(capacity_, chunk_slots);
    for (std::size_t n = 0; n < capacity_; n += per_chunk) {
      chunks_.push_back(std::make_unique<Slot[]>(per_chunk));
    }
    size_ = 0;
    const std::size_t old_per_chunk = std::min(old_capacity, chunk_slots);
    for (std::size_t i = 0; i < old_capacity; ++i) {
      Slot& slot = old[i / old_per_chunk][i % old_per_chunk];
      if (slot.key != Key{}) *try_emplace(slot.key).first = std::move(slot.value);
    }
  }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace nurax
