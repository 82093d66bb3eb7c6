/*
 * Checks two interchangeable ways of copying bytes out of memory that may not be readable, and the
 * helpers for single values and zero-terminated strings. The fixture lays a readable page directly
 * before an unreadable one, so one parameterized test can ask each reader for a whole copy, a
 * short one and none. The other tests need no fixture and read the test's own constants.
 */
#include "foundation/crash/crash_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace nurax {
namespace {

using Reader = std::size_t (*)(std::uint64_t, void*, std::size_t);

// Both readers on the same cases: whole, cut short by an unreadable page,
// and nothing at all.
class MemoryReaders : public ::testing::TestWithParam<Reader> {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    base_ = static_cast<char*>(p);
    std::memset(base_, 'a', page_);
    // Protecting the second page instead of unmapping it keeps its addresses reserved, so no later
    // mapping can land there and become readable.
    mprotect(base_ + page_, page_, PROT_NONE);
  }
  void TearDown() override { munmap(base_, 2 * page_); }

  std::uint64_t at(std::size_t offset) const { return reinterpret_cast<std::uintptr_t>(base_ + offset); }

  std::size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_P(MemoryReaders, CopyWhatIsReadableAndStopWhereItEnds) {
  const Reader read = GetParam();
  char out[64] = {};
  EXPECT_EQ(read(at(page_ - 64), out, 64), 64u);
  EXPECT_EQ(out[63], 'a');
  // Only 10 readable bytes are left before the boundary, so a request for 64 returns 10 rather
  // than failing outright.
  EXPECT_EQ(read(at(page_ - 10), out, 64), 10u);
  EXPECT_EQ(read(at(page_), out, 64), 0u);
  // A long read across many pages of a readable region.
  std::vector<char> big(5 * page_ + 3, 'z');
  std::vector<char> copy(big.size());
  EXPECT_EQ(read(reinterpret_cast<std::uintptr_t>(big.data()), copy.data(), copy.size()), big.size());
  EXPECT_EQ(copy, big);
}

INSTANTIATE_TEST_SUITE_P(Readers, MemoryReaders, ::testing::Values(&read_memory, &read_memory_through_pipe));

TEST(CrashMemory, ReadableTestsAndNullAddresses) {
  const int value = 3;
  int out = 0;
  EXPECT_TRUE(is_readable(reinterpret_cast<std::uintptr_t>(&value), sizeof value));
  EXPECT_TRUE(read_value(reinterpret_cast<std::uintptr_t>(&value), out));
  EXPECT_EQ(out, 3);
  EXPECT_FALSE(is_readable(0, 1));
  EXPECT_FALSE(read_value(8, out));
}

TEST(CrashMemory, CStringsOfEveryUnitWidthAndTheirLimit) {
  const char16_t wide16[] = u"\u00e9t\u00e9";
  const char32_t wide32[] = U"x\U0001F600";
  std::u32string text;
  bool truncated = false;
  ASSERT_TRUE(read_c_string(reinterpret_cast<std::uintptr_t>("abc"), 1, 100, text, truncated));
  EXPECT_EQ(text, U"abc");
  ASSERT_TRUE(read_c_string(reinterpret_cast<std::uintptr_t>(wide16), 2, 100, text, truncated));
  EXPECT_EQ(text, U"\u00e9t\u00e9");
  ASSERT_TRUE(read_c_string(reinterpret_cast<std::uintptr_t>(wide32), 4, 100, text, truncated));
  EXPECT_EQ(text, U"x\U0001F600");
  EXPECT_FALSE(truncated);
  // The limit counts characters: four of the six are kept and the call still succeeds, so only the
  // flag tells that the text was cut.
  ASSERT_TRUE(read_c_string(reinterpret_cast<std::uintptr_t>("abcdef"), 1, 4, text, truncated));
  EXPECT_EQ(text, U"abcd");
  EXPECT_TRUE(truncated);
  EXPECT_FALSE(read_c_string(0, 1, 100, text, truncated));
}

}  // namespace
}  // namespace nurax
