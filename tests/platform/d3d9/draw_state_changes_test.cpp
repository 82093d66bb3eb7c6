// What a draw sends to OpenGL: only the states that changed since the draw
// before, and its vertices and indices in one upload into the stream buffers,
// which presented frames let it write again in place;
// and the pixels of states changed between draws, around the clears, copies
// and presents that set OpenGL state of their own; opaque sources drawn
// without blending where blending would give them unchanged.
#include <cstdint>
#include <cstring>
#include <ios>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/gl_renderer.h"

namespace nurax::platform::test {
namespace {

class DrawStateTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (IsSkipped() || device_ == nullptr) return;
    red_ = make_texture(1, 1, {0xFFFF0000});
    blue_ = make_texture(1, 1, {0xFF0000FF});
  }
  void TearDown() override {
    if (red_ != nullptr) red_->Release();
    if (blue_ != nullptr) blue_->Release();
    DeviceTest::TearDown();
  }

  // Eight quads, their texture alternating, each overlapping the one
  // before: each is a draw of its own.
  void draw_frame() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    for (int i = 0; i < 8; ++i) {
      device_->SetTexture(0, i % 2 == 0 ? red_ : blue_);
      draw_quad(static_cast<float>(10 + 5 * i), 10, 10, 10, 0xFFFFFFFF);
    }
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }
  GlRenderer::Counters counters() { return device_->renderer().counters(); }

  IDirect3DTexture9* red_ = nullptr;
  IDirect3DTexture9* blue_ = nullptr;
};

TEST_F(DrawStateTest, ARepeatedFrameSendsOnlyTheTexturesThatChange) {
  draw_frame();
  const GlRenderer::Counters before = counters();
  draw_frame();
  const GlRenderer::Counters after = counters();
  const auto draws = after.draws - before.draws;
  EXPECT_EQ(draws, 8u);
  // Each draw binds its texture; the clear and the present may set a few
  // states of their own (the scissor test, the colour mask).
  EXPECT_LE(after.state_calls - before.state_calls, draws + 4) << "state calls for " << draws << " draws";
  EXPECT_EQ(pixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(pixel(17, 12), 0xFF0000FFu);
}

TEST_F(DrawStateTest, EachDrawFromMemorySendsItsVerticesAndIndicesInOneUpload) {
  draw_frame();
  const GlRenderer::Counters before = counters();
  draw_frame();
  const GlRenderer::Counters after = counters();
  EXPECT_EQ(after.uploads - before.uploads, after.draws - before.draws);
}

// Frames whose vertices outgrow the stream buffer several times: every
// batch, the first after fresh storage among them, draws its own vertices.
TEST_F(DrawStateTest, FramesBeyondTheStreamBuffersStorageDrawTheirVertices) {
  device_->SetTexture(0, nullptr);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  for (int frame = 0; frame < 3; ++frame) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    // 40,000 quads a frame: about 6 MB of vertices in three batches.
    for (int i = 0; i < 40000; ++i) {
      const D3DCOLOR color = 0xFF000000u | static_cast<DWORD>((frame * 40000 + i) & 0xFFFFFF);
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 16384 == 0 ? FALSE : TRUE);
      draw_quad(static_cast<float>(i % 400), static_cast<float>(i / 400 % 100), 1, 1, color);
    }
    device_->EndScene();
    for (const int i : {0, 16383, 16384, 39999}) {
      const auto expected = 0xFF000000u | static_cast<std::uint32_t>((frame * 40000 + i) & 0xFFFFFF);
      // Later quads on the same pixel (every 40,000 / 400 / 100 = 1) are none.
      EXPECT_EQ(pixel(i % 400, i / 400 % 100), expected) << "frame " << frame << " quad " << i;
    }
  }
}

// Presented frames of about 2 MB of vertices each, which fill the stream
// buffers again and again: once each buffer has storage, a buffer whose
// frame was presented is written in place, and every frame still draws its
// own vertices.
TEST_F(DrawStateTest, PresentedFramesWriteTheStreamBuffersInPlace) {
  device_->SetTexture(0, nullptr);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  constexpr int quads = 12000;
  constexpr int frames = 16;
  constexpr int warm_up = 4;  // each buffer takes its first storage
  std::uint64_t storage_before = 0;
  for (int frame = 0; frame < frames; ++frame) {
    if (frame == warm_up) storage_before = counters().stream_storage;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    for (int i = 0; i < quads; ++i) {
      const D3DCOLOR color = 0xFF000000u | static_cast<DWORD>((frame * quads + i) & 0xFFFFFF);
      draw_quad(static_cast<float>(i % 400), static_cast<float>(i / 400), 1, 1, color);
    }
    device_->EndScene();
    const std::vector<std::uint32_t> drawn = pixels();
    for (const int i : {0, quads / 2, quads - 1}) {
      const auto expected = 0xFF000000u | static_cast<std::uint32_t>((frame * quads + i) & 0xFFFFFF);
      EXPECT_EQ(drawn[static_cast<std::size_t>(i / 400) * screen_width + static_cast<std::size_t>(i % 400)], expected)
          << "frame " << frame << " quad " << i;
    }
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }
  // The frames after the warm-up fill the buffers about six times.
  EXPECT_LE(counters().stream_storage - storage_before, 1u);
}

// States changed between draws reach OpenGL although a clear, a copy or a
// present in between set some of them their own way.
TEST_F(DrawStateTest, StatesChangedAroundClearsCopiesAndPresentsTakeEffect) {
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  IDirect3DSurface9* copy = nullptr;  // a picture to copy into the back buffer
  IDirect3DTexture9* target = make_render_target(64, 64, D3DFMT_A8R8G8B8, &copy);
  ASSERT_NE(target, nullptr);
  device_->SetTexture(0, red_);

  // A scissored draw, then a copy (which copies unscissored), then the same
  // scissor again: the second draw is clipped too.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  const RECT scissor{0, 0, 15, 15};
  device_->SetScissorRect(&scissor);
  draw_quad(10, 10, 10, 10, 0xFFFFFFFF);
  device_->EndScene();
  const RECT away{200, 200, 264, 264};
  ASSERT_EQ(device_->StretchRect(copy, nullptr, back, &away, D3DTEXF_NONE), D3D_OK);
  device_->BeginScene();
  draw_quad(10, 30, 10, 10, 0xFFFFFFFF);
  device_->EndScene();
  EXPECT_EQ(pixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(pixel(17, 12), 0xFF000000u);
  EXPECT_EQ(pixel(12, 32), 0xFF000000u);
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

  // A clear writes every channel; a draw after it keeps its write mask.
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 2);  // green only
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, blue_);
  device_->BeginScene();
  draw_quad(40, 10, 10, 10, 0xFFFFFFFF);
  device_->EndScene();
  EXPECT_EQ(pixel(42, 12), 0xFF000000u);  // blue masked away
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

  // Blending on, off and on again with other factors, a present between.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  draw_quad(60, 10, 10, 10, 0x80FFFFFF);  // half the blue
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  draw_quad(80, 10, 10, 10, 0x80FFFFFF);  // all of it
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  device_->BeginScene();
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  draw_quad(100, 10, 10, 10, 0xFF404040);
  draw_quad(100, 10, 10, 10, 0xFF404040);  // twice: added up
  device_->EndScene();
  EXPECT_NEAR(channel(pixel(62, 12), 0), 0x80, 1);
  EXPECT_EQ(channel(pixel(82, 12), 0), 0xFF);
  EXPECT_NEAR(channel(pixel(102, 12), 0), 0x80, 1);
  EXPECT_EQ(channel(pixel(102, 12), 2), 0);

  copy->Release();
  target->Release();
  back->Release();
}

// Blending a source of alpha 1 with factors that take all of it and none of
// the target gives the source: such draws go to OpenGL without blending.
// Whatever the path, the pixels are those of blending.
TEST_F(DrawStateTest, OpaqueSourcesTakenWholeDrawWithoutBlending) {
  struct Case {
    const char* name;
    D3DFORMAT format;
    std::uint32_t texel;
    D3DCOLOR diffuse;
    DWORD destination_blend;
    DWORD address;
    bool unblended;
    std::uint32_t expected;  // over 0xFF204060
  };
  const Case cases[] = {
      {"16-bit texture", D3DFMT_R5G6B5, 0xF81F, 0xFFFFFFFF, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, true, 0xFFFF00FF},
      {"texture without alpha, grey diffuse", D3DFMT_X8R8G8B8, 0x00FF00FF, 0xFF808080, D3DBLEND_INVSRCALPHA,
       D3DTADDRESS_CLAMP, true, 0xFF800080},
      {"texture with alpha", D3DFMT_A8R8G8B8, 0xFFFF00FF, 0xFFFFFFFF, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, false,
       0xFFFF00FF},
      {"translucent diffuse", D3DFMT_R5G6B5, 0xF81F, 0x80FFFFFF, D3DBLEND_INVSRCALPHA, D3DTADDRESS_CLAMP, false,
       0xFF9020B0},
      {"additive", D3DFMT_R5G6B5, 0xF81F, 0xFFFFFFFF, D3DBLEND_ONE, D3DTADDRESS_CLAMP, false, 0xFFFF40FF},
      {"translucent border", D3DFMT_R5G6B5, 0xF81F, 0xFFFFFFFF, D3DBLEND_INVSRCALPHA, D3DTADDRESS_BORDER, false,
       0xFFFF00FF},
  };
  device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = make_texture(1, 1, {c.texel}, c.format);
    device_->SetRenderState(D3DRS_DESTBLEND, c.destination_blend);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    const std::uint64_t before = counters().unblended;
    device_->BeginScene();
    device_->SetTexture(0, texture);
    draw_quad(10, 10, 4, 4, c.diffuse);
    device_->SetTexture(0, nullptr);
    device_->EndScene();
    const std::uint32_t drawn = pixel(12, 12);
    EXPECT_EQ(counters().unblended - before, c.unblended ? 1u : 0u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(channel(drawn, i), channel(c.expected, i), 1) << std::hex << drawn;
    texture->Release();
  }
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

  // Into a target with alpha, blending that keeps the target's alpha stays.
  IDirect3DSurface9* surface = nullptr;
  IDirect3DTexture9* target = make_render_target(16, 16, D3DFMT_A8R8G8B8, &surface);
  ASSERT_NE(target, nullptr);
  IDirect3DTexture9* texture = make_texture(1, 1, {0xF81F}, D3DFMT_R5G6B5);
  device_->SetRenderTarget(0, surface);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40204060, 1.0f, 0);
  device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
  device_->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
  const std::uint64_t before = counters().unblended;
  device_->BeginScene();
  device_->SetTexture(0, texture);
  draw_quad(2, 2, 4, 4, 0xFFFFFFFF);
  device_->SetTexture(0, nullptr);
  device_->EndScene();
  EXPECT_EQ(pixels(surface)[3 * 16 + 3], 0x40FF00FFu);
  EXPECT_EQ(counters().unblended, before);
  device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  device_->SetRenderTarget(0, back);
  back->Release();
  texture->Release();
  surface->Release();
  target->Release();
}

}  // namespace
}  // namespace nurax::platform::test
