// The row blends, several pixels at a time in each form the processor runs,
// against the per-pixel operations they stand for: every alpha pair, and
// rows of every width, alignment and alpha pattern over opaque, translucent
// and clear pixels.
#include "framework/graphics/blend_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Lark::pixel {
namespace {

using Pixels = std::vector<std::uint32_t>;

// A row operation in one of the processor's forms and the per-pixel
// operation it must equal.
struct RowCase {
  std::string name;
  // Both functions take the destination before the source. The row form changes its destination in
  // place, while the pixel form returns the new value.
  std::function<void(const RowLoops&, std::uint32_t*, const std::uint32_t*, int)> row;
  std::function<std::uint32_t(std::uint32_t, std::uint32_t)> pixel;
};

// With a height of 1 there is no second row to reach, so both pitches can be 0.
RowBlock OneRow(std::uint32_t* d, const std::uint32_t* s, int n) { return {d, 0, s, 0, n, 1}; }

// The same operation drives both sides of the comparison: the row loop receives it as its
// parameters, and it is itself the per-pixel function. Both it and the row caller are captured by
// copy, because the locals they come from are gone by the time the cases run.
template <class Op, class Row>
RowCase Case(std::string name, const Op& op, Row row) {
  return {std::move(name),
          [op, row](const RowLoops& loops, std::uint32_t* d, const std::uint32_t* s, int n) {
            row(loops, OneRow(d, s, n), op);
          },
          op};
}

// A fill takes its colour from the operation, so both sides ignore the source they are handed.
RowCase Fill(const FillOver& op) {
  return {"fill alpha " + std::to_string(op.alpha),
          [op](const RowLoops& loops, std::uint32_t* d, const std::uint32_t*, int n) { loops.FillOverRow(d, n, op); },
          [op](std::uint32_t d, std::uint32_t) { return op(d); }};
}

std::vector<RowCase> Cases() {
  std::vector<RowCase> cases{
      {"over",
       [](const RowLoops& loops, std::uint32_t* d, const std::uint32_t* s, int n) {
         loops.OverSourceRows(OneRow(d, s, n));
       },
       [](std::uint32_t d, std::uint32_t s) { return OverSource(d, s); }},
      {"mix by alpha",
       [](const RowLoops& loops, std::uint32_t* d, const std::uint32_t* s, int n) { loops.MixByAlphaRow(d, s, n); },
       MixByAlpha{}}};
  const auto grey = [](const RowLoops& loops, const RowBlock& row, const OverGrey& op) { loops.OverGreyRows(row, op); };
  // One middling pair, then the two ends: full grey at full alpha, and black at the smallest alpha
  // that is not 0.
  for (const OverGrey op : {OverGrey{200, 128}, OverGrey{255, 255}, OverGrey{0, 1}}) {
    cases.push_back(Case("grey " + std::to_string(op.grey) + " alpha " + std::to_string(op.alpha), op, grey));
  }
  const auto colour = [](const RowLoops& loops, const RowBlock& row, const OverColour& op) {
    loops.OverColourRows(row, op);
  };
  for (const OverColour op : {OverColour{200, 150, 100, 200}, OverColour{255, 0, 255, 255}, OverColour{1, 2, 3, 1}}) {
    cases.push_back(Case("colour alpha " + std::to_string(op.alpha), op, colour));
  }
  // The returned function uses the operation it captured and ignores the equal one that Case
  // passes in. The operation's type selects the instantiation of AddScaledRows: the first flag
  // scales by alpha, the second adds white without needing a colour.
  auto add = [](const auto& op) {
    return [op](const RowLoops& loops, const RowBlock& row, const auto&) { loops.AddScaledRows(row, op); };
  };
  cases.push_back(Case("add white by alpha", AddScaled<true, true>{}, add(AddScaled<true, true>{})));
  cases.push_back(Case("add white", AddScaled<false, true>{}, add(AddScaled<false, true>{})));
  // The second colour is white sent through the coloured variants, so the largest factors are
  // tested there as well.
  for (const auto& [r, g, b] : {std::tuple{200u, 150u, 100u}, std::tuple{255u, 255u, 255u}}) {
    const AddScaled<true, false> byAlpha{r, g, b};
    const AddScaled<false, false> plain{r, g, b};
    cases.push_back(Case("add colour by alpha", byAlpha, add(byAlpha)));
    cases.push_back(Case("add colour", plain, add(plain)));
  }
  // The colour is 200, 100, 50 with its top byte left at 0, since the alpha is given separately.
  // The alphas are both ends, their neighbours and the middle.
  for (const std::uint32_t alpha : {0u, 1u, 128u, 254u, 255u}) cases.push_back(Fill(FillOver{0x00C86432, alpha}));
  return cases;
}

// Every form this processor runs, each over whole rows.
void ExpectSameAsPixels(const RowCase& c, const Pixels& source, const Pixels& dest, int at, int width) {
  const auto start = static_cast<std::size_t>(at);
  // The expected row is worked out once, and pixels outside the width keep their old value in it.
  Pixels byPixel = dest;
  for (std::size_t i = start; i < start + static_cast<std::size_t>(width); ++i)
    byPixel[i] = c.pixel(byPixel[i], source[i]);
  for (const RowForm form : RowFormsAvailable()) {
    // Each form starts from a fresh copy, because the blend overwrites its destination.
    Pixels byRow = dest;
    c.row(RowLoops(form), byRow.data() + start, source.data() + start, width);
    // The whole buffer is compared, not just the blended width, so a loop that writes before its
    // start or past its end fails too. A failed assertion leaves only this function; the caller's
    // loops go on.
    for (std::size_t i = 0; i < dest.size(); ++i) {
      ASSERT_EQ(byRow[i], byPixel[i]) << c.name << ", form " << static_cast<int>(form) << ": pixel " << i << " of "
                                      << dest[i] << " under " << source[i];
    }
  }
}

TEST(BlendRows, EveryAlphaPairGivesThePixelResult) {
  // Source alpha i % 256 over destination alpha i / 256, with random colours.
  std::mt19937 random(5);
  // 65536 is 256 times 256, one pixel for each pair. Index 0x80FF, for example, gives source alpha
  // 255 over destination alpha 128. The fixed seed makes a failure repeatable.
  Pixels source(65536);
  Pixels dest(65536);
  for (std::uint32_t i = 0; i < 65536; ++i) {
    source[i] = (i & 255) << 24 | (random() & 0xFFFFFF);
    dest[i] = (i >> 8) << 24 | (random() & 0xFFFFFF);
  }
  // The extremes of the channels too.
  for (std::uint32_t i = 0; i < 65536; i += 7) source[i] |= 0x00FFFFFF;
  // The alphas stay as they were, so every pair is still covered. Indices divisible by both 7 and
  // 11, that is every 77th, put white over black.
  for (std::uint32_t i = 0; i < 65536; i += 11) dest[i] &= 0xFF000000;
  for (const RowCase& c : Cases()) ExpectSameAsPixels(c, source, dest, 0, 65536);
}

// Alphas of a row: runs of 0, of 255 and of translucent values, as sprites
// have, or all one kind.
enum class Kind { clear, opaque, translucent, runs };

Pixels Row(std::size_t n, Kind kind, std::mt19937& random) {
  Pixels pixels(n);
  for (std::size_t i = 0; i < n; ++i) {
    // This is drawn whatever the kind, so each pixel uses two random numbers. The range is 1 to
    // 254, leaving out the clear and opaque ends.
    const std::uint32_t translucent = 1 + static_cast<std::uint32_t>(random() % 254);
    std::uint32_t alpha = 0;
    switch (kind) {
      case Kind::clear:
        break;
      case Kind::opaque:
        alpha = 255;
        break;
      case Kind::translucent:
        alpha = translucent;
        break;
      case Kind::runs:
        // Runs are five pixels long: 0 to 4 clear, 5 to 9 opaque, 10 to 14 translucent, then clear
        // again. As five is no multiple of four or eight, groups of those sizes often straddle two
        // kinds.
        alpha = (i / 5) % 3 == 0 ? 0 : (i / 5) % 3 == 1 ? 255 : translucent;
        break;
    }
    // Clear pixels get random colours too, so a loop cannot pass by relying on alpha 0 meaning an
    // all-zero pixel.
    pixels[i] = alpha << 24 | (random() & 0xFFFFFF);
  }
  return pixels;
}

TEST(BlendRows, RowsOfEveryWidthAndAlignmentGiveThePixelResults) {
  std::mt19937 random(9);
  const Kind kinds[] = {Kind::clear, Kind::opaque, Kind::translucent, Kind::runs};
  for (const RowCase& c : Cases()) {
    for (const Kind sourceKind : kinds) {
      for (const Kind destKind : kinds) {
        // The furthest pixel used is start 3 plus width 67, which is 70, so at least ten pixels
        // always remain behind the row to show an overrun.
        const Pixels source = Row(80, sourceKind, random);
        const Pixels dest = Row(80, destKind, random);
        for (const int at : {0, 1, 2, 3}) {
          // The widths lie on and around 4 and 8, with longer rows that do and do not divide
          // evenly. Width 0 must leave the buffer as it was.
          for (const int width : {0, 1, 3, 4, 5, 7, 8, 9, 31, 64, 67}) ExpectSameAsPixels(c, source, dest, at, width);
        }
      }
    }
  }
}

// The blits' blocks of rows: each row at its own pitch in the destination
// and the source, pixels outside the block untouched.
TEST(BlendRows, BlocksOfRowsGiveThePixelResultsAtTheirPitches) {
  struct BlockCase {
    std::string name;
    std::function<void(const RowLoops&, const RowBlock&)> block;
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> pixel;
  };
  const OverGrey grey{200, 128};
  const OverColour colour{200, 150, 100, 200};
  const AddScaled<true, false> addColour{200, 150, 100};
  const BlockCase cases[] = {
      {"over", [](const RowLoops& loops, const RowBlock& b) { loops.OverSourceRows(b); },
       [](std::uint32_t d, std::uint32_t s) { return OverSource(d, s); }},
      {"grey", [&](const RowLoops& loops, const RowBlock& b) { loops.OverGreyRows(b, grey); }, grey},
      {"colour", [&](const RowLoops& loops, const RowBlock& b) { loops.OverColourRows(b, colour); }, colour},
      {"add white by alpha",
       [](const RowLoops& loops, const RowBlock& b) { loops.AddScaledRows(b, AddScaled<true, true>{}); },
       AddScaled<true, true>{}},
      {"add colour by alpha", [&](const RowLoops& loops, const RowBlock& b) { loops.AddScaledRows(b, addColour); },
       addColour},
  };
  // Pitches count pixels, not bytes. They differ from each other and from the block's width of 19,
  // so mixing them up would show.
  constexpr std::size_t destPitch = 30;
  constexpr std::size_t sourcePitch = 23;
  std::mt19937 random(13);
  for (const BlockCase& c : cases) {
    const Pixels source = Row(sourcePitch * 8, Kind::runs, random);
    const Pixels dest = Row(destPitch * 7, Kind::translucent, random);
    for (const RowForm form : RowFormsAvailable()) {
      Pixels byBlock = dest;
      // Rows 1 to 5 from column 3 of the destination, 19 wide, from (2, 2) of the source.
      c.block(RowLoops(form),
              {byBlock.data() + destPitch + 3, destPitch, source.data() + 2 * sourcePitch + 2, sourcePitch, 19, 5});
      for (std::size_t y = 0; y < 7; ++y) {
        for (std::size_t x = 0; x < destPitch; ++x) {
          const std::size_t i = y * destPitch + x;
          const bool inside = y >= 1 && y < 6 && x >= 3 && x < 22;
          // The block's corner (3, 1) reads source (2, 2), hence one row down and one column left:
          // (1 + 1) * 23 + 3 - 1 = 48, the same offset as 2 * 23 + 2 in the call.
          const std::uint32_t expected = inside ? c.pixel(dest[i], source[(y + 1) * sourcePitch + x - 1]) : dest[i];
          ASSERT_EQ(byBlock[i], expected)
              << c.name << ", form " << static_cast<int>(form) << ": pixel " << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace Lark::pixel
