// Blt, BltMirror and BltF of memory images.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

using test::Filled;
using test::ImageOf;
using test::Pixels;

using Row = std::vector<std::uint32_t>;

const Color white = Color::White;

TEST(MemoryImageBlit, OverATransparentPixelIsNotACopy) {
  auto dest = Filled(1, 1, 0x00000000);
  auto source = Filled(1, 1, 0xFFFF0000);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), white, 0);
  EXPECT_EQ(Pixels(*dest), Row{0xFFFE0000});
}

TEST(MemoryImageBlit, RunsOntoAnOpaqueDestination) {
  // Opaque runs are copied, transparent ones skipped, translucent pixels
  // mixed with their own alpha into opaque ones.
  auto source = ImageOf(7, 1, {0xFF112233, 0xFF445566, 0x00FFFFFF, 0x00FFFFFF, 0x80FF0000, 0x40FF0000, 0xFF778899});
  auto dest = Filled(7, 1, 0xFF404040);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 7, 1), white, 0);
  // (64 * 128 + 255 * 128) >> 8 = 159 and (64 * 192 + 255 * 64) >> 8 = 111.
  EXPECT_EQ(Pixels(*dest), (Row{0xFF112233, 0xFF445566, 0xFF404040, 0xFF404040, 0xFF9F2020, 0xFF6F3030, 0xFF778899}));

  // Starting at x = -3 reads from the fourth column on, in the middle of runs.
  auto shifted = Filled(7, 1, 0xFF404040);
  shifted->Blt(source.get(), -3, 0, Rect(0, 0, 7, 1), white, 0);
  EXPECT_EQ(Pixels(*shifted),
            (Row{0xFF404040, 0xFF9F2020, 0xFF6F3030, 0xFF778899, 0xFF404040, 0xFF404040, 0xFF404040}));
}

TEST(MemoryImageBlit, AClearedImageIsNoLongerTakenForOpaque) {
  auto dest = Filled(1, 1, 0xFF000000);
  dest->Clear();
  auto source = Filled(1, 1, 0x80FF0000);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), white, 0);
  EXPECT_EQ(Pixels(*dest), Row{0x80FE0000});  // "over" a transparent pixel, not the opaque run mix
}

TEST(MemoryImageBlit, ModulatedOver) {
  struct Case {
    Color color;
    std::uint32_t dest;
    std::uint32_t result;
  };
  for (const Case& c : {
           // A grey modulates the source first: (200, 100, 50) becomes (100, 50, 25).
           Case{Color(128, 128, 128), 0xFF000000, 0xFF633118},
           // A colour: a = 255 * 128 / 255 = 128, ws = wd = 128.
           Case{Color(255, 128, 0, 128), 0xFF000000, 0xFF631900},
           Case{Color(255, 128, 0, 128), 0xFFFFFFFF, 0xFFE3987F},
           // An alpha that comes out 0 leaves the pixel.
           Case{Color(255, 128, 0, 0), 0xFF123456, 0xFF123456},
       }) {
    auto dest = Filled(1, 1, c.dest);
    auto source = Filled(1, 1, 0xFFC86432);
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 0);
    EXPECT_EQ(Pixels(*dest), Row{c.result}) << std::hex << c.dest << " " << c.color.mGreen;
  }
}

TEST(MemoryImageBlit, Additive) {
  struct Case {
    std::uint32_t source;
    Color color;
    std::uint32_t result;
  };
  for (const Case& c : {
           Case{0xFFC86400, white, 0x50FFFF32},  // no HasAlpha: plain sums, alpha kept
           Case{0x80C86400, white, 0x50C8FA32},  // HasAlpha: (s * 128) >> 8 added
           // A colour: C' = C * alpha / 255, (s * C') >> 8 added.
           Case{0xFFC86400, Color(255, 0, 255, 128), 0x50C8C832},
       }) {
    auto dest = Filled(1, 1, 0x5064C832);
    auto source = Filled(1, 1, c.source);
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 1);
    EXPECT_EQ(Pixels(*dest), Row{c.result}) << std::hex << c.source;
  }
  // Without HasAlpha even transparent source pixels add.
  auto dest = Filled(2, 1, 0xFF101010);
  auto source = ImageOf(2, 1, {0x00202020, 0xFF202020});
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), white, 1);
  EXPECT_EQ(Pixels(*dest), (Row{0xFF303030, 0xFF303030}));
}

TEST(MemoryImageBlit, MirrorReversesRows) {
  const std::uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, k = 0xFF000000;
  for (int mode : {0, 1}) {
    auto dest = Filled(3, 1, k);
    dest->BltMirror(ImageOf(3, 1, {a, b, c}).get(), 0, 0, Rect(0, 0, 3, 1), white, mode);
    EXPECT_EQ(Pixels(*dest), (Row{c, b, a})) << mode;
  }
  // Cut on the destination's left: the right end of the source goes.
  auto cut = Filled(3, 1, k);
  cut->BltMirror(ImageOf(3, 1, {a, b, c}).get(), -1, 0, Rect(0, 0, 3, 1), white, 0);
  EXPECT_EQ(Pixels(*cut), (Row{b, a, k}));
}

TEST(MemoryImageBlit, SourceRectanglesAreCutToTheSource) {
  const std::uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, k = 0xFF000000;
  auto source = ImageOf(3, 1, {a, b, c});
  // Two columns left of the source: the rest lands two columns further on,
  // where it would have; mirrored, the missing columns are at the far end.
  for (int mode : {0, 1}) {
    auto dest = Filled(6, 1, k);
    dest->Blt(source.get(), 0, 0, Rect(-2, 0, 5, 1), white, mode);
    EXPECT_EQ(Pixels(*dest), (Row{k, k, a, b, c, k})) << mode;
    auto mirrored = Filled(6, 1, k);
    mirrored->BltMirror(source.get(), 0, 0, Rect(-2, 0, 5, 1), white, mode);
    EXPECT_EQ(Pixels(*mirrored), (Row{c, b, a, k, k, k})) << mode;
  }
}

TEST(MemoryImageBlit, NothingDrawnLeavesTheChangeCount) {
  auto source = Filled(2, 2, 0xFFFFFFFF);
  auto dest = Filled(4, 4, 0xFF000000);
  const std::uint32_t count = dest->mChangeCount;
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), white, 2);
  dest->BltMirror(source.get(), 0, 0, Rect(0, 0, 2, 2), white, 3);
  dest->Blt(source.get(), 4, 0, Rect(0, 0, 2, 2), white, 0);
  dest->Blt(source.get(), 0, -2, Rect(0, 0, 2, 2), white, 1);
  dest->Blt(source.get(), 0, 0, Rect(2, 0, 2, 2), white, 0);
  dest->Blt(nullptr, 0, 0, Rect(0, 0, 2, 2), white, 0);
  Image notInMemory;
  dest->Blt(&notInMemory, 0, 0, Rect(0, 0, 2, 2), white, 0);
  EXPECT_EQ(dest->mChangeCount, count);
  EXPECT_EQ(Pixels(*dest), Row(16, 0xFF000000));
}

TEST(MemoryImageBlit, PaletteSourcesDrawAsTheirPixels) {
  const Row pixels = {0xFF112233, 0x00000000, 0x80FF8000, 0x40102030, 0xFF112233, 0xC0405060};
  struct Case {
    std::uint32_t dest;
    Color color;
    int mode;
  };
  for (const Case& c : {Case{0xFF202020, white, 0}, Case{0x80202020, white, 0}, Case{0xFF202020, Color(90, 90, 90), 0},
                        Case{0xFF202020, Color(90, 20, 200, 160), 0}, Case{0x80202020, white, 1},
                        Case{0x80202020, Color(90, 20, 200, 160), 1}}) {
    for (bool mirror : {false, true}) {
      auto palette = ImageOf(3, 2, pixels);
      ASSERT_TRUE(palette->Palletize());
      auto direct = ImageOf(3, 2, pixels);
      auto fromPalette = Filled(4, 3, c.dest);
      auto fromPixels = Filled(4, 3, c.dest);
      for (auto& [dest, source] :
           {std::pair(fromPalette.get(), palette.get()), std::pair(fromPixels.get(), direct.get())}) {
        if (mirror) {
          dest->BltMirror(source, 1, 1, Rect(0, 0, 3, 2), c.color, c.mode);
        } else {
          dest->Blt(source, 1, 1, Rect(0, 0, 3, 2), c.color, c.mode);
        }
      }
      EXPECT_NE(Pixels(*fromPixels), Row(12, c.dest));
      EXPECT_EQ(Pixels(*fromPalette), Pixels(*fromPixels)) << std::hex << c.dest << " " << c.mode << mirror;
      EXPECT_TRUE(palette->mPalette);  // read in place
    }
  }
}

TEST(MemoryImageBlit, ViewsDrawTheirPartOfTheParent) {
  auto atlas = boost::make_shared<MemoryImage>(nullptr);
  const Row pixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
  atlas->SetBits(pixels.data(), 4, 1, true);
  Image view;
  view.set_atlas(atlas, Rect(2, 0, 2, 1));
  auto dest = Filled(2, 1, 0xFF000000);
  dest->Blt(&view, 0, 0, Rect(0, 0, 2, 1), white, 0);
  EXPECT_EQ(Pixels(*dest), (Row{0xFF000003, 0xFF000004}));
}

TEST(MemoryImageBlit, FloatPositionsGoThroughTheRotatedBlit) {
  // Angle 0 at an integer position: the first column and the last column
  // and row stay undrawn, 255 becomes 253.
  auto source = Filled(3, 2, 0xFFFFFFFF);
  auto dest = Filled(4, 3, 0xFF000000);
  dest->BltF(source.get(), 1, 1, Rect(0, 0, 3, 2), Rect(0, 0, 4, 3), white, 0);
  const std::uint32_t k = 0xFF000000, w = 0xFFFDFDFD;
  EXPECT_EQ(Pixels(*dest), (Row{k, k, k, k, k, k, w, k, k, k, k, k}));
}

}  // namespace
}  // namespace Lark
