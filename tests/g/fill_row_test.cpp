// Rows of one 32-bit pixel at every alignment and length around the steps
// of the stores, and nothing written beside them.
#include "g/fill_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace nurax::g {
namespace {

TEST(FillRow, StoresEveryPixelOfTheRowAndNothingBeside) {
  const std::uint32_t value = 0x80C86432;
  // Byte offsets: whole pixels from a 16-byte boundary, and one between.
  const std::size_t offsets[] = {0, 4, 8, 12, 16, 6};
  const std::size_t counts[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 35, 64, 67, 96, 129, 200};
  for (const std::size_t offset : offsets) {
    for (const std::size_t count : counts) {
      std::vector<std::uint8_t> bytes(count * 4 + 64, 0xA5);
      // A 16-byte aligned start, then `offset` bytes into it.
      auto* base = bytes.data() + (16 - reinterpret_cast<std::uintptr_t>(bytes.data()) % 16) % 16;
      fill_row32(base + offset, count, value);
      for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, base + offset + i * 4, 4);
        ASSERT_EQ(p, value) << "offset " << offset << " count " << count << " pixel " << i;
      }
      for (auto* b = bytes.data(); b < base + offset; ++b) ASSERT_EQ(*b, 0xA5) << offset << " " << count;
      for (std::size_t i = count * 4; base + offset + i < bytes.data() + bytes.size(); ++i)
        ASSERT_EQ(base[offset + i], 0xA5) << "offset " << offset << " count " << count << " byte " << i;
    }
  }
}

}  // namespace
}  // namespace nurax::g
