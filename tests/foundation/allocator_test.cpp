/*
 * Checks which allocator serves the static allocate() and free() calls. Constructing an Allocator
 * puts it in front of the earlier ones and destroying it hands the work back, so plain scopes in
 * the tests decide who serves. With none alive the heap is used, and a null block turns into an
 * exception.
 */
#include "foundation/stream/allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/exception.h"
#include "log_capture.h"

namespace nurax {
namespace {

// Serves from the heap and counts calls, so a test can see which allocator was asked.
class CountingAllocator : public Allocator {
 public:
  int allocations = 0;
  int frees = 0;

 protected:
  void* allocate_block(std::uint32_t size) override {
    ++allocations;
    return std::malloc(size);
  }
  void free_block(void* block) override {
    ++frees;
    std::free(block);
  }
};

class NullAllocator : public Allocator {
 protected:
  // Plays an exhausted memory; as no block is ever handed out, free_block() has nothing to do.
  void* allocate_block(std::uint32_t) override { return nullptr; }
  void free_block(void*) override {}
};

TEST(Allocator, WithoutAnyTheHeapServes) {
  void* block = Allocator::allocate(16);
  ASSERT_NE(block, nullptr);
  Allocator::free(block);
}

TEST(Allocator, TheNewestAllocatorServesUntilItGoes) {
  CountingAllocator outer;
  {
    CountingAllocator inner;
    EXPECT_EQ(inner.next(), &outer);
    // The block is freed while the same allocator is still in front, so both counts belong to
    // inner.
    Allocator::free(Allocator::allocate(8));
    EXPECT_EQ(inner.allocations, 1);
    EXPECT_EQ(inner.frees, 1);
  }
  Allocator::free(Allocator::allocate(8));
  // A count of 1 also shows that the calls served by inner were not passed on to outer.
  EXPECT_EQ(outer.allocations, 1);
  EXPECT_EQ(outer.frees, 1);
}

TEST(Allocator, NoMemoryThrowsAfterOneReport) {
  test::LogCapture log(test::log_everything);
  NullAllocator none;
  try {
    Allocator::allocate(8);
    FAIL() << "no throw";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
  }
  const std::string text = log.text();
  const std::size_t entry = text.find("[exception] error: ");
  ASSERT_NE(entry, std::string::npos) << text;
  // Searching on from behind the first entry proves that the failure is logged once, not again on
  // its way up.
  EXPECT_EQ(text.find("[exception]", entry + 1), std::string::npos);
  EXPECT_NE(text.find("Allocator: Memory allocation failed."), std::string::npos);
}

}  // namespace
}  // namespace nurax
