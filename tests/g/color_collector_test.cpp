// Colour collectors: truncated means at each format's own width, and the
// colour-key forms that leave key pixels out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "g/color_collector.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

// A pixel of T in memory, as the collectors read it.
template <class T>
struct Px {
  explicit Px(std::uint32_t value) { store_pixel<T>(bytes, value); }
  const std::uint8_t* p() const { return bytes; }
  std::uint8_t bytes[4] = {};
};

template <class Collector, class T = Rgb888>
std::uint32_t flushed(Collector& collector) {
  std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  collector.flush(out);
  return load_pixel<T>(out);
}

TEST(ColorCollector, MeansTruncate) {
  RGBCollector<Rgb888> collector;
  collector.add(Px<Rgb888>(0xFFFFFF).p());
  collector.add(Px<Rgb888>(0xFEFEFE).p());
  EXPECT_EQ(flushed(collector), 0xFEFEFEu);
  collector.add_linear(Px<Rgb888>(0xFFFFFF).p(), Px<Rgb888>(0xFEFEFE).p(), 0x8000);
  EXPECT_EQ(flushed(collector), 0xFEFEFEu);
  // Flushing starts a new mean.
  collector.add(Px<Rgb888>(0x102030).p());
  EXPECT_EQ(flushed(collector), 0x102030u);
}

TEST(ColorCollector, ChannelsStayAtTheirOwnWidth) {
  // Rgb565 red 31 and 30, green 63 and 0, blue 1 and 0: 30, 31, 0.
  RGBCollector<Rgb565> collector;
  collector.add(Px<Rgb565>(31u << 11 | 63u << 5 | 1).p());
  collector.add(Px<Rgb565>(30u << 11).p());
  EXPECT_EQ((flushed<RGBCollector<Rgb565>, Rgb565>(collector)), 30u << 11 | 31u << 5);

  // The 1-bit alpha is opaque only when every sample was.
  RGBACollector<Rgba5551> alpha;
  alpha.add(Px<Rgba5551>(0xFFFF).p());
  alpha.add(Px<Rgba5551>(0xFFFF).p());
  alpha.add(Px<Rgba5551>(0x7FFF).p());
  EXPECT_EQ((flushed<RGBACollector<Rgba5551>, Rgba5551>(alpha)), 0x7FFFu);
  alpha.add(Px<Rgba5551>(0x8000).p());
  alpha.add(Px<Rgba5551>(0x8000).p());
  EXPECT_EQ((flushed<RGBACollector<Rgba5551>, Rgba5551>(alpha)), 0x8000u);
}

TEST(ColorCollector, BilinearWeighsColumnsThenRows) {
  RGBCollector<Rgb888> collector;
  // Upper row 0 and 200 at tx = 1/4: 50; lower row 100 and 100: 100;
  // ty = 1/2: 75.
  collector.add_bilinear(Px<Rgb888>(0).p(), Px<Rgb888>(200).p(), Px<Rgb888>(100).p(), Px<Rgb888>(100).p(), 0x4000,
                         0x8000);
  EXPECT_EQ(flushed(collector), 75u);
}

TEST(ColorCollectorVoid, KeyPixelsGiveTheirWeightAway) {
  const std::uint32_t key = 0xFF00FF;
  const Px<Rgb888> k(key), a(40), b(80), c(120), d(160);
  RGBCollectorVoid<Rgb888> collector(key);

  collector.add(k.p());
  EXPECT_EQ(collector.count(), 0);
  collector.add_linear(k.p(), a.p(), 0);  // the weight moves to a
  EXPECT_EQ(flushed(collector), 40u);
  collector.add_linear(a.p(), k.p(), 0xFFFF);  // and to a here
  EXPECT_EQ(flushed(collector), 40u);
  collector.add_linear(k.p(), k.p(), 0x8000);
  EXPECT_EQ(collector.count(), 0);

  collector.add_bilinear(k.p(), k.p(), b.p(), c.p(), 0x8000, 0);  // upper row key: lower row whole
  EXPECT_EQ(flushed(collector), 100u);
  collector.add_bilinear(a.p(), b.p(), k.p(), k.p(), 0x8000, 0xFFFF);  // lower row key: upper row whole
  EXPECT_EQ(flushed(collector), 60u);
  collector.add_bilinear(k.p(), a.p(), c.p(), k.p(), 0x4000, 0x8000);  // one key per row: 40 and 120
  EXPECT_EQ(flushed(collector), 80u);
  collector.add_bilinear(k.p(), k.p(), k.p(), k.p(), 0x8000, 0x8000);
  EXPECT_EQ(collector.count(), 0);
  collector.add(d.p());
  EXPECT_EQ(flushed(collector), 160u);
}

TEST(ColorCollectorVoid, AnEmptyMeanWritesTheKeyWhole) {
  RGBCollectorVoid<Rgbx8888> collector(0xAB102030);
  std::uint8_t out[4];
  collector.flush(out);
  EXPECT_EQ(load_pixel<Rgbx8888>(out), 0xAB102030u);
  collector.add(Px<Rgbx8888>(0x00405060).p());
  collector.flush(out);
  EXPECT_EQ(load_pixel<Rgbx8888>(out) & 0xFFFFFF, 0x405060u);
  collector.flush(out);
  EXPECT_EQ(load_pixel<Rgbx8888>(out), 0xAB102030u);
}

TEST(ColorCollectorVoid, KeyBitsOfTheFormat) {
  // Rgbx8888 ignores its top byte in the comparison; Rgba8888 compares alpha.
  RGBCollectorVoid<Rgbx8888> rgbx(0x00102030);
  rgbx.add(Px<Rgbx8888>(0xFF102030).p());
  EXPECT_EQ(rgbx.count(), 0);
  RGBACollectorVoid<Rgba8888> rgba(0xFF102030);
  rgba.add(Px<Rgba8888>(0x80102030).p());
  EXPECT_EQ(rgba.count(), 1);
  // Rgbx5551 ignores bit 15.
  RGBCollectorVoid<Rgbx5551> rgbx5551(0x1234);
  rgbx5551.add(Px<Rgbx5551>(0x9234).p());
  EXPECT_EQ(rgbx5551.count(), 0);
}

}  // namespace
}  // namespace nurax::g
