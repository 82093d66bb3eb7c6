// The filler table: its entries by mode and group, and drawing before it is
// filled.
#include "framework/swtri/sw_tri_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "framework/swtri/sw_tri_draw_strip.h"

namespace Lark {
namespace {

TEST(SWTriTable, HoldsSeventyOneDistinctFillersInTheirPlaces) {
  SWTriInitTable();
  const auto& table = SWTriRasteriserTable;
  // A set keeps one copy of each pointer, so the 128 slots come down to the fillers that differ.
  const std::set<SWTriFiller*> distinct(table.begin(), table.end());
  EXPECT_EQ(distinct.size(), 71u);
  EXPECT_EQ(distinct.count(nullptr), 0u);

  // A slot is the group's offset plus the mode, with groups 32 apart: 0x60 + 22 is mode 22 of the
  // fourth group, slot 118.
  EXPECT_EQ(table[4], SWTriFill8888_V);
  EXPECT_EQ(table[31], SWTriFill8888_TAVCL);
  EXPECT_EQ(table[0x60 + 22], SWTriFill555_TVC);
  EXPECT_EQ(table[0x40 + 26], SWTriFill565_TAC);
  EXPECT_EQ(table[0x20 + 6], SWTriFill888_VC);
  // The 0x888 group's plain textured entries are the 0x8888 group's own.
  EXPECT_EQ(table[48], SWTriFill8888_T);
  EXPECT_EQ(table[49], SWTriFill8888_TL);
  for (const std::uint32_t group : {0x00u, 0x20u, 0x40u, 0x60u}) {
    for (const std::uint32_t mode : {0u, 1u, 2u, 3u}) EXPECT_EQ(table[group + mode], &SWTriFillNone) << group;
    // AlphaBlend without Textured repeats the first eight.
    for (std::uint32_t mode = 0; mode < 8; ++mode) EXPECT_EQ(table[group + 8 + mode], table[group + mode]) << group;
    EXPECT_EQ(table[group + 5], table[group + 4]);
  }
  // Filling the table again must leave the same set of fillers; their order is not compared here.
  SWTriInitTable();
  EXPECT_EQ(std::set<SWTriFiller*>(table.begin(), table.end()), distinct);
}

TEST(SWTriTable, NothingIsDrawnBeforeTheTableIsFilledNorInADrawModeOtherThanZero) {
  // The table is global, so it is put back at the end for whatever test runs next.
  const auto saved = SWTriRasteriserTable;
  SWTriRasteriserTable.fill(nullptr);
  const SWTriVertex strip[3] = {{0, 0, 0, 0, 0xFFFF0000}, {4, 0, 0, 0, 0xFFFF0000}, {0, 4, 0, 0, 0xFFFF0000}};
  const Rect clip(0, 0, 4, 4);
  std::vector<std::uint32_t> pixels(16, 0xFF000000);
  auto draw = [&](int drawMode) {
    SWTriDrawStrip(strip, 3, nullptr, &Color::White, drawMode, &clip, pixels.data(), 16, sw_tri_format_8888, false,
                   true);
  };
  draw(0);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(16, 0xFF000000));
  SWTriInitTable();
  // With the table filled, the draw mode alone can account for the unchanged pixels.
  draw(1);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(16, 0xFF000000));
  draw(0);
  // The same call now writes opaque red, which shows that the strip does reach this buffer.
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  SWTriRasteriserTable = saved;
}

}  // namespace
}  // namespace Lark
