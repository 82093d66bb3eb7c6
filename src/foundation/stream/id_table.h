// Values by numeric id. The ids a writer hands out are a counter, so ids up
// to about twice the number of entries live in an array of fixed-size chunks
// (growing never moves them); any other id (a legacy stream's addresses, a
// damaged file's garbage) goes to an IdMap. Id 0 is never stored. A default
// Value is empty (`empty()`), and an entry is present while it is not.
// Pointers to values stay valid until the next insertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/stream/id_map.h"

namespace nurax {

template <class Value>
class IdTable {
  static constexpr std::size_t chunk_size = 1024;

 public:
  std::size_t size() const { return size_; }

  Value* find(std::uint64_t id) {
    if (id < dense_capacity()) {
      Value& value = cell(id);
      return value.empty() ? nullptr : &value;
    }
    return sparse_.find(id);
  }

  // The entry of the id, default-made when new; second tells whether it is.
  // A new entry counts as present only once it is no longer empty.
  std::pair<Value*, bool> try_emplace(std::uint64_t id) {
    if (id >= dense_capacity() && id < dense_limit()) grow_to(id);
    if (id < dense_capacity()) {
      Value& value = cell(id);
      if (!value.empty()) return {&value, false};
      ++size_;
      return {&value, true};
    }
    const auto [value, inserted] = sparse_.try_emplace(id);
    if (inserted) ++size_;
    return {value, inserted};
  }

  void erase(std::uint64_t id) {
    if (id < dense_capacity()) {
      Value& value = cell(id);
      if (!value.empty()) --size_;
      value = Value{};
    } else if (sparse_.find(id) != nullptr) {
      sparse_.erase(id);
      --size_;
    }
  }

  void clear() {
    chunks_.clear();
    sparse_.clear();
    size_ = 0;
  }

  template <class F>
  void for_each(F&& f) {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      for (std::size_t i = 0; i < chunk_size; ++i) {
        Value& value = chunks_[c][i];
        if (!value.empty()) f(static_cast<std::uint64_t>(c * chunk_size + i), value);
      }
    }
    sparse_.for_each(f);
  }

 private:
  std::size_t dense_capacity() const { return chunks_.size() * chunk_size; }
  // The chunks grow to hold an id only while it stays within this.
  std::size_t dense_limit() const { return 2 * size_ + chunk_size; }
  Value& cell(std::uint64_t id) { return chunks_[id / chunk_size][id % chunk_size]; }

  // Adds chunks up to the id's; entries of the ids they cover move in.
  void grow_to(std::uint64_t id) {
    const std::size_t from = dense_capacity();
    while (id >= dense_capacity()) chunks_.push_back(std::make_unique<Value[]>(chunk_size));
    if (sparse_.empty()) return;
    std::vector<std::uint64_t> moving;
    sparse_.for_each([&](std::uint64_t key, Value&) {
      if (key >= from && key < dense_capacity()) moving.push_back(key);
    });
    for (const std::uint64_t key : moving) {
      if (Value* entry = sparse_.find(key)) cell(key) = std::move(*entry);
      sparse_.erase(key);
    }
  }

  std::vector<std::unique_ptr<Value[]>> chunks_;
  IdMap<std::uint64_t, Value> sparse_;
  std::size_t size_ = 0;
};

}  // namespace nurax
