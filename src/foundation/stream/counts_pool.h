// Counts blocks that only a stream's shared-reference table refers to, kept
// in chunks that all go together with the table.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/stream/ref_ptr.h"

namespace nurax::io {

// A block of an object owned by shared pointers: it never disposes of the
// object, and its storage belongs to the pool, so freeing it does nothing.
// One allocation per chunk rather than one per object read.
class CountsPool {
 public:
  PtrRefs* make() {
    if (used_ == chunk_size || chunks_.empty()) {
      chunks_.push_back(std::make_unique<Pooled[]>(chunk_size));
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }

 private:
  class Pooled final : public PtrRefs {
   public:
    void dispose() override {}
    void destroy() override {}
  };
  static constexpr std::size_t chunk_size = 1024;

  std::vector<std::unique_ptr<Pooled[]>> chunks_;
  std::size_t used_ = 0;
};

}  // namespace nurax::io
