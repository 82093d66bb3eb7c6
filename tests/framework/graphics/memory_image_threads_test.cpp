// Memory images shared with and made on other threads.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "framework/app/app_hooks.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

// Pixels that pack well and differ from one image to the next.
std::vector<std::uint32_t> Pattern(int width, int height, std::uint32_t seed) {
  // Both factors stay small here: 128 * 128 gives 16384 pixels, so the product fits easily in an
  // int before the cast widens it.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Runs of 32 equal pixels give the packer something to shorten. The seed sits in bits 16 to
    // 23, so it must stay below 256, and i / 32 must stay below 65536 to keep out of it. At 128 x
    // 128 the low part runs from 0 to 511.
    pixels[i] = 0xFF000000u | seed << 16 | static_cast<std::uint32_t>(i / 32);
  }
  return pixels;
}

// Copies the pixels out through GetBits, which also brings back the array of a purged image, so
// check that mBits is null before calling this.
std::vector<std::uint32_t> ThreadPixels(MemoryImage& image) {
  const std::uint32_t* bits = image.GetBits();
  return std::vector<std::uint32_t>(bits, bits + image.GetWidth() * image.GetHeight());
}

TEST(MemoryImageThreads, TwoThreadsUnpackOnePurgedImageOnce) {
  for (std::uint32_t round = 0; round < 30; ++round) {
    const std::vector<std::uint32_t> pixels = Pattern(128, 128, round);
    MemoryImage image(nullptr);
    image.SetBits(pixels.data(), 128, 128, true);
    image.PurgeBits();
    ASSERT_EQ(image.mBits.load(), nullptr);

    // Holds each thread until both have arrived, so that the two GetBits calls start as close
    // together as possible.
    std::latch start(2);
    const std::uint32_t* seen[2] = {};
    // Each thread writes only its own slot, and the joins come before the slots are read, so
    // `seen` needs no lock.
    auto reader = [&](int slot) {
      start.arrive_and_wait();
      seen[slot] = image.GetBits();
    };
    std::thread first(reader, 0);
    std::thread second(reader, 1);
    first.join();
    second.join();
    // One unpack: a second would have made a second array.
    ASSERT_EQ(seen[0], seen[1]) << round;
    EXPECT_EQ(std::vector<std::uint32_t>(seen[0], seen[0] + pixels.size()), pixels) << round;
  }
}

TEST(MemoryImageThreads, ALoaderThreadPurgesImagesTheMainThreadDoesNotHold) {
  // Declared before `loaded`, so it is destroyed after the images it counts.
  AppHooks app;
  constexpr int image_count = 40;
  // Belongs to the loader thread until the join; the main thread must not touch it earlier, since
  // push_back may move the elements.
  std::vector<std::unique_ptr<MemoryImage>> loaded;
  std::thread loader([&] {
    for (int i = 0; i < image_count; ++i) {
      auto image = std::make_unique<MemoryImage>();
      const std::vector<std::uint32_t> pixels = Pattern(64, 64, static_cast<std::uint32_t>(i));
      image->SetBits(pixels.data(), 64, 64, true);
      image->PurgeBits();
      loaded.push_back(std::move(image));
    }
  });
  // Meanwhile the main thread makes, writes, purges and drops its own images.
  for (int i = 0; i < image_count; ++i) {
    MemoryImage own;
    own.Create(32, 32);
    {
      // The inner block ends the lock before PurgeBits is called on the same image.
      Image::Lock lock(own, Rect(0, 0, 32, 32), Image::lock_write);
      ASSERT_NE(lock.mBits, nullptr);
      auto* bits = static_cast<std::uint32_t*>(lock.mBits);
      std::fill(bits, bits + 32 * 32, 0xFF000000u | static_cast<std::uint32_t>(i));
    }
    own.PurgeBits();
    // Reads the last pixel back after the purge. The loop number was written into the lowest byte,
    // which is blue: i = 5 gives 0xFF000005, read as Color(0, 0, 5, 255).
    EXPECT_EQ(own.get_pixel(31, 31), Color(0, 0, i, 255));
  }
  loader.join();

  // Only the 40 loaded images are left; the main thread's own have gone out of scope and must have
  // left the count.
  EXPECT_EQ(app.GetMemoryImageCount(), static_cast<std::size_t>(image_count));
  for (int i = 0; i < image_count; ++i) {
    EXPECT_EQ(loaded[static_cast<std::size_t>(i)]->mBits.load(), nullptr) << i;
    EXPECT_EQ(ThreadPixels(*loaded[static_cast<std::size_t>(i)]), Pattern(64, 64, static_cast<std::uint32_t>(i))) << i;
  }
  loaded.clear();
  EXPECT_EQ(app.GetMemoryImageCount(), 0u);
}

}  // namespace
}  // namespace Lark
