/*
 * Keeps a linked stack of allocators and sends the static allocate and free calls to its top.
 */
#include "foundation/stream/allocator.h"

#include <cstdlib>

#include "foundation/exception.h"

namespace nurax {

namespace {
Allocator* current = nullptr;
}  // namespace

// The bottom of the stack.
class HeapAllocator final : public Allocator {
 public:
  HeapAllocator() : Allocator(DefaultTag{}) {}

 protected:
  // A malloc of 0 bytes may return null, which allocate would report as a failure, so one byte is
  // requested instead.
  void* allocate_block(std::uint32_t size) override { return std::malloc(size != 0 ? size : 1); }
  void free_block(void* block) override { std::free(block); }
};

namespace {
HeapAllocator& heap_allocator() {
  static HeapAllocator heap;
  return heap;
}
}  // namespace

Allocator::Allocator(DefaultTag) : next_(current) { current = this; }

Allocator::Allocator() {
  // Puts the heap allocator at the bottom before this one links itself, so next_ is not null here.
  heap_allocator();
  next_ = current;
  current = this;
}

Allocator::~Allocator() {
  if (next_ != nullptr) current = next_;
}

void* Allocator::allocate(std::uint32_t size) {
  heap_allocator();
  void* block = current->allocate_block(size);
  if (block == nullptr) throw_located<Exception>(NURAX_HERE, "Allocator: Memory allocation failed.");
  return block;
}

void Allocator::free(void* block) {
  heap_allocator();
  current->free_block(block);
}

}  // namespace nurax
