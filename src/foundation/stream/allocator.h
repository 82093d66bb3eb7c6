// The replaceable source of raw data blocks: a stack of allocators whose top
// is current, over a default one that uses the ordinary heap.
#pragma once

#include <cstdint>

namespace nurax {

class Allocator {
 public:
  // Becomes the current allocator; the one current before comes back when
  // this one is destroyed (allocators die in reverse order of construction).
  Allocator();
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;
  virtual ~Allocator();

  // A block from the current allocator; throws nurax::Exception
  // "Allocator: Memory allocation failed." when it gives none.
  static void* allocate(std::uint32_t size);
  // Gives the block back to the current allocator.
  static void free(void* block);

  // The allocator that was current when this one was made.
  Allocator* next() const { return next_; }

 protected:
  // Null on failure.
  virtual void* allocate_block(std::uint32_t size) = 0;
  virtual void free_block(void* block) = 0;

 private:
  struct DefaultTag {};
  explicit Allocator(DefaultTag);
  friend class HeapAllocator;

  Allocator* next_ = nullptr;
};

}  // namespace nurax
