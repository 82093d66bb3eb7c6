/*
 * Checks how textures, surfaces and vertex buffers size themselves, create their Direct3D objects
 * and register with a device. Sizes are first fitted to limits, by device caps or by rounding, and
 * the video object is made only when it is first needed. The remaining tests follow that object
 * through locking, binding, mipmap building and release. The device counts its resources, so the
 * order in which device and resource are destroyed matters too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "d3d/surface.h"
#include "d3d/texture.h"
#include "d3d/texture_size.h"
#include "d3d/vertex_buffer.h"
#include "d3d_fixture.h"
#include "g/pixel_types.h"

namespace nurax::g::d3d::test {
namespace {

using namespace platform;

TEST(FitTextureSize, SidesFollowTheCaps) {
  struct Case {
    DWORD texture_caps;
    DWORD max_side;
    DWORD aspect_ratio;
    std::uint32_t width, height;
    std::uint32_t expected_width, expected_height;
  };
  constexpr DWORD pow2 = D3DPTEXTURECAPS_POW2;
  constexpr DWORD square = D3DPTEXTURECAPS_SQUAREONLY;
  // An empty side becomes 4, yet a side of 1 stays 1. With powers of two, 300x200 grows to
  // 512x256, and the maximum of 256 then cuts it to 256x256. Square textures take the longer side.
  // An aspect limit of 8 shortens the long side: 1024x16 becomes 128x16, since 16 * 8 = 128.
  const Case cases[] = {
      {0, 2048, 0, 0, 0, 4, 4},
      {0, 2048, 0, 300, 200, 300, 200},
      {0, 256, 0, 300, 200, 256, 200},
      {pow2, 2048, 0, 300, 200, 512, 256},
      {pow2, 2048, 0, 1, 3, 1, 4},
      {pow2, 256, 0, 300, 200, 256, 256},
      {pow2 | square, 2048, 0, 300, 200, 512, 512},
      {square, 2048, 0, 100, 300, 300, 300},
      {0, 2048, 8, 1024, 16, 128, 16},
      {0, 2048, 8, 16, 1024, 16, 128},
      {0, 2048, 1, 1024, 16, 1024, 16},  // a ratio of 1 is no limit
  };
  for (const Case& c : cases) {
    D3DCAPS9 caps;
    caps.TextureCaps = c.texture_caps;
    caps.MaxTextureWidth = caps.MaxTextureHeight = c.max_side;
    caps.MaxTextureAspectRatio = c.aspect_ratio;
    std::uint32_t width = c.width;
    std::uint32_t height = c.height;
    fit_texture_size(caps, width, height);
    EXPECT_EQ(width, c.expected_width) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.expected_height) << c.width << "x" << c.height;
  }
}

TEST(TexturePalette, EntriesPastThePaletteAreWhiteAndOpaque) {
  std::uint32_t colours[16];
  // Entry 5 is 0x80050607: alpha 0x80, red 5, green 6, blue 7.
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0x80000000u | i << 16 | (i + 1) << 8 | (i + 2);
  Palette palette;
  palette.set_entries(Rgba8888::id, 16, colours);
  const Device::PaletteEntries entries = texture_palette_entries(palette);
  EXPECT_EQ(entries[5].peRed, 5);
  EXPECT_EQ(entries[5].peGreen, 6);
  EXPECT_EQ(entries[5].peBlue, 7);
  // The palette entry has no alpha field of its own; peFlags carries it.
  EXPECT_EQ(entries[5].peFlags, 0x80);
  for (std::size_t i = 16; i < entries.size(); ++i) {
    // The four bytes ANDed give 0xFF only when each of them is 0xFF.
    ASSERT_EQ(entries[i].peRed & entries[i].peGreen & entries[i].peBlue & entries[i].peFlags, 0xFF) << i;
  }
}

TEST(Surface, ANullSurfaceIsAnEmptyImage) {
  Surface surface(nullptr, nullptr);
  EXPECT_EQ(surface.width(), 0);
  EXPECT_EQ(surface.height(), 0);
  EXPECT_EQ(surface.d3d_surface(), nullptr);
  EXPECT_EQ(surface.get_pixel(0, 0), 0u);
}

TEST_F(DeviceTest, VertexBuffersRoundTheirSizeAndTrackTheWritePosition) {
  VertexBuffer buffer(device_.get());
  buffer.allocate(1000, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
  // 1000 is rounded up to 1024, and an allocation of exactly 1024 gains nothing.
  EXPECT_EQ(buffer.size(), 1024u);
  buffer.allocate(1024, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
  EXPECT_EQ(buffer.size(), 1024u);
  EXPECT_EQ(buffer.d3d_buffer(), nullptr);  // made at first use

  buffer.lock(0, 400, D3DLOCK_DISCARD);
  EXPECT_EQ(buffer.lock_count(), 1);
  buffer.unlock();
  // The write position is the end of the locked range: 0 + 400, then 400 + 100 for the appending
  // lock.
  EXPECT_EQ(buffer.write_position(), 400u);
  buffer.lock(400, 100, D3DLOCK_NOOVERWRITE);
  buffer.unlock();
  EXPECT_EQ(buffer.write_position(), 500u);
  // A lock without flags on the first 16 bytes leaves the position at 500, so the next append
  // still lands behind the data.
  buffer.lock(0, 16, 0);
  buffer.unlock();
  EXPECT_EQ(buffer.write_position(), 500u);
  EXPECT_EQ(buffer.lock_count(), 0);

  ASSERT_NE(buffer.d3d_buffer(), nullptr);
  D3DVERTEXBUFFER_DESC desc;
  buffer.d3d_buffer()->GetDesc(&desc);
  // Direct3D receives the rounded size, not the 1000 first asked for.
  EXPECT_EQ(desc.Size, 1024u);
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  // The Direct3D buffer goes while the VertexBuffer stays, so a pointer taken from d3d_buffer()
  // must not be kept across this call.
  buffer.free_video_mem();
  EXPECT_EQ(buffer.d3d_buffer(), nullptr);
}

TEST_F(DeviceTest, ResourcesJoinTheirDeviceAndLeaveIt) {
  const std::size_t before = device_->resource_count();
  {
    VertexBuffer buffer(device_.get());
    Texture texture(device_.get());
    EXPECT_EQ(device_->resource_count(), before + 2);
  }
  EXPECT_EQ(device_->resource_count(), before);
  // A resource that outlives its device leaves it alone.
  auto orphan = std::make_unique<VertexBuffer>(device_.get());
  orphan->allocate(64, 0, D3DPOOL_MANAGED);
  orphan->restore();
  // The device goes first on purpose: the buffer's destructor must not try to sign off from a
  // device that no longer exists.
  device_.reset();
  orphan.reset();
}

TEST_F(DeviceTest, ADefaultPoolTextureUploadsItsSystemCopyWhenItIsDrawnWith) {
  Texture texture(device_.get());
  // Creation fills only system memory; the video copy appears when set_to_stage() binds the
  // texture.
  texture.create(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 1, nullptr);
  ASSERT_NE(texture.system_copy(), nullptr);
  EXPECT_EQ(texture.video_copy(), nullptr);
  EXPECT_EQ(texture.video_mem_size(), 0u);
  texture.set_to_stage(0);
  ASSERT_NE(texture.video_copy(), nullptr);
  EXPECT_NE(texture.video_copy(), texture.system_copy());
  // One level of 8 by 8 texels at four bytes each: 256 bytes.
  EXPECT_EQ(texture.video_mem_size(), 8u * 8u * 4u);
  EXPECT_EQ(device_->texture_val(0), texture.video_copy());
  const std::uint32_t textures_set = device_->counters().textures;
  // Binding the same texture again must not reach the device, so the counter stands still.
  texture.set_to_stage(0);  // bound already
  EXPECT_EQ(device_->counters().textures, textures_set);
}

TEST_F(DeviceTest, MipLevelsAreResampledFromTheLevelAbove) {
  Texture texture(device_.get());
  // Nine levels take the longer side from 256 down to 1: 256 is 2 to the 8th, plus the top level.
  texture.create(256, 64, D3DFMT_A8R8G8B8, 9, D3DPOOL_MANAGED, 0, 1, nullptr);
  ASSERT_EQ(texture.level_count(), 9u);
  {
    std::unique_ptr<Surface> top = texture.get_surface(0);
    top->fill(0xFF336699);
    EXPECT_EQ(top->get_pixel(255, 63), 0xFF336699u);
  }
  texture.build_mipmaps();
  EXPECT_TRUE(texture.dirty());
  // The short side stops at 1 from level 6 (4x1) on, while the long side keeps halving. Level 1 is
  // at index 0.
  const std::uint32_t sizes[][2] = {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
  for (std::uint32_t level = 1; level < 9; ++level) {
    D3DSURFACE_DESC desc;
    texture.system_copy()->GetLevelDesc(level, &desc);
    EXPECT_EQ(desc.Width, sizes[level - 1][0]);
    EXPECT_EQ(desc.Height, sizes[level - 1][1]);
    // A single colour must come through any averaging unchanged, whatever filter is used.
    EXPECT_EQ(texture.get_surface(level)->get_pixel(0, 0), 0xFF336699u) << level;
  }
}

}  // namespace
}  // namespace nurax::g::d3d::test
