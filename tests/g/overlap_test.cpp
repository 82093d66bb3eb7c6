// Copies and blends within one image whose source and destination overlap
// give what they give from an untouched copy of the source.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "g/bop_alpha_k.h"
#include "g/image_context.h"
#include "g/op_assign_std.h"
#include "g/op_draw_std.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::snapshot;

// Applies an operation from `source_rect` of `source` to (x, y) of `image`.
using Apply = std::function<void(Image& image, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect)>;

// Op is given explicitly at each use, which lets a captureless lambda convert to the plain
// function pointer taken here.
template <class Op>
Apply with(OpPtr<Op> (*make)(const ImageContext&)) {
  // A fresh operation is made for each call, so no state carries over between shifts. The target
  // rect takes the source rect's size, so nothing is scaled.
  return [make](Image& image, std::int32_t x, std::int32_t y, Image& source, const Rect& rect) {
    const OpPtr<Op> op = make(image.context());
    image.apply_from(Rect{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top}, source, &rect, *op);
  };
}

TEST(Overlap, WithinOneImageReadsAnUntouchedSource) {
  struct Operation {
    const char* what;
    Apply apply;
    bool keyed;
  };
  const Operation operations[] = {
      {"copy", with<OpAssignStd>([](const ImageContext& c) { return c.new_assign(); }), false},
      {"keyed copy", with<OpAssignStd>([](const ImageContext& c) { return c.new_assign(); }), true},
      {"draw", with<OpDrawStd>([](const ImageContext& c) { return c.new_draw(); }), false},
      {"keyed draw", with<OpDrawStd>([](const ImageContext& c) { return c.new_draw(); }), true},
      {"alpha k", with<BOpAlphaK>([](const ImageContext& c) { return c.new_alpha_k(160); }), false},
      {"keyed alpha k", with<BOpAlphaK>([](const ImageContext& c) { return c.new_alpha_k(160); }), true},
  };
  // Pixels with varied colours and alphas, a few of them the key.
  std::vector<std::uint32_t> pixels;
  // Indexes 3, 10, 17 and so on hold the key. Shifting i by 27 puts its low five bits at the top,
  // which varies the alpha.
  for (std::uint32_t i = 0; i < 8 * 6; ++i) {
    pixels.push_back(i % 7 == 3 ? 0x80ABCDEF : (i * 0x2F1D3B7u) ^ (i << 27));
  }
  // Five by four pixels. Keys 10 and 38 fall on its top left and bottom right corners. The shifts
  // below stay under that size, so source and destination overlap in each case, and the larger
  // ones push the target past the image's edges.
  const Rect source_rect{2, 1, 7, 5};
  for (const Operation& op : operations) {
    for (std::int32_t dy = -2; dy <= 2; ++dy) {
      for (std::int32_t dx = -3; dx <= 3; ++dx) {
        SCOPED_TRACE(testing::Message() << op.what << " moved by " << dx << ", " << dy);
        auto image = test::image_of(8, 6, PelFmt(Rgba8888::id), pixels);
        auto expected = test::image_of(8, 6, PelFmt(Rgba8888::id), pixels);
        auto untouched = test::image_of(8, 6, PelFmt(Rgba8888::id), pixels);
        // The key is set on the two images that are read from; expected is only written to.
        if (op.keyed) {
          image->set_color_key(0x80ABCDEF);
          untouched->set_color_key(0x80ABCDEF);
        }
        const std::int32_t x = source_rect.left + dx, y = source_rect.top + dy;
        op.apply(*expected, x, y, *untouched, source_rect);
        op.apply(*image, x, y, *image, source_rect);
        // Comparing whole images also catches writes outside the target.
        EXPECT_EQ(snapshot(*image), snapshot(*expected));
      }
    }
  }
}

}  // namespace
}  // namespace nurax::g
