// A window under the display with an application whose renderer is the
// Direct3D interface, and read-back of what the renderer drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/memory_image.h"
#include "platform/d3d9/texture_limits.h"
#include "platform/win_types.h"

namespace Lark::test {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a window of the client size with a logical picture of 800 x 600;
  // `limits` are the device's texture limits.
  void Open(int clientWidth = 800, int clientHeight = 600,
            const nurax::platform::TextureLimits& limits = nurax::platform::TextureLimits());
  // The current render target's pixels (0xXXRRGGBB), top row first.
  std::vector<std::uint32_t> ReadTarget(int& width, int& height);
  std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, int width, int x, int y) const {
    return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF;
  }

  std::unique_ptr<LarkAppBase> mApp;
  D3DInterface* mD3D = nullptr;
  nurax::platform::HWND mWindow = nullptr;
};

// A memory image of the given size filled by `pixel(x, y)`.
template <class Pixel>
std::unique_ptr<MemoryImage> MakeImage(int width, int height, Pixel&& pixel) {
  auto image = std::make_unique<MemoryImage>();
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bits[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
  }
  image->SetBits(bits.data(), width, height, true);
  return image;
}

}  // namespace Lark::test
