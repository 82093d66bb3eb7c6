// Draws from memory with one state wait in a batch: the pixels must be those
// of drawing each at once, whatever happens between the draws.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/gl_renderer.h"

namespace nurax::platform::test {
namespace {

// One draw of the vertices: from memory (`buffer` null), where it waits in
// the batch, or through the buffer, where it goes to OpenGL as it is, with
// its own primitive type.
void draw_vertices(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, D3DPRIMITIVETYPE type, UINT primitives,
                   const std::vector<TLVertex>& vertices) {
  if (buffer == nullptr) {
    ASSERT_EQ(device->DrawPrimitiveUP(type, primitives, vertices.data(), sizeof(TLVertex)), D3D_OK);
    return;
  }
  void* data = nullptr;
  const auto bytes = static_cast<UINT>(vertices.size() * sizeof(TLVertex));
  ASSERT_EQ(buffer->Lock(0, bytes, &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, vertices.data(), bytes);
  buffer->Unlock();
  device->SetStreamSource(0, buffer, 0, sizeof(TLVertex));
  ASSERT_EQ(device->DrawPrimitive(type, 0, primitives), D3D_OK);
}

// Overlapping half-transparent textured triangles at fractional places, as
// lists, strips and fans, with culling on: what a batch could get wrong is
// the order, the winding, or a vertex set up differently. From a buffer
// (`buffer` not null) each draw goes to OpenGL as it is, with its own
// primitive type; from memory they wait in one batch.
void draw_scene(IDirect3DDevice9* device, IDirect3DTexture9* texture, IDirect3DVertexBuffer9* buffer) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, texture);
  device->SetFVF(tl_vertex_fvf);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  for (int i = 0; i < 12; ++i) {
    const float x = 20.3f + 13.7f * static_cast<float>(i);
    const float y = 30.6f + 9.1f * static_cast<float>(i % 5);
    const D3DCOLOR color = 0x80000000u | (0x00FF4080u ^ static_cast<DWORD>(i * 0x00132457));
    const auto v = [&](float dx, float dy, float u, float w) {
      return TLVertex{x + dx, y + dy, 0, 1, color, 0, u, w, 0, 0};
    };
    // Two strip triangles of opposite order, a fan of three, a list of two
    // (its second wound the other way, so culled).
    const std::vector<TLVertex> strip{v(0, 0, 0, 0), v(40, 3, 1, 0), v(2, 37, 0, 1), v(43, 41, 1, 1)};
    const std::vector<TLVertex> fan{v(20, 20, 0.5f, 0.5f), v(0, 0, 0, 0), v(40, 0, 1, 0), v(40, 40, 1, 1),
                                    v(0, 40.5f, 0, 1)};
    const std::vector<TLVertex> list{v(5, 5, 0, 0),   v(30, 8, 1, 0),  v(7, 33, 0, 1),
                                     v(50, 50, 1, 1), v(60, 70, 0, 0), v(70, 52, 1, 0)};
    const std::pair<D3DPRIMITIVETYPE, const std::vector<TLVertex>*> draws[] = {
        {D3DPT_TRIANGLESTRIP, &strip}, {D3DPT_TRIANGLEFAN, &fan}, {D3DPT_TRIANGLELIST, &list}};
    const auto& [type, vertices] = draws[i % 3];
    draw_vertices(device, buffer, type, type == D3DPT_TRIANGLEFAN ? 3 : 2, *vertices);
  }
  device->EndScene();
  device->SetStreamSource(0, nullptr, 0, 0);
}

TEST_F(DeviceTest, BatchedDrawsGiveThePixelsOfSingleDraws) {
  std::vector<std::uint32_t> texels(64);
  for (std::uint32_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | (i * 0x00050B13u) | (i << 20);
  IDirect3DTexture9* texture = make_texture(8, 8, texels);
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                        &buffer, nullptr),
            D3D_OK);
  draw_scene(device_, texture, buffer);
  const std::vector<std::uint32_t> single = pixels();
  draw_scene(device_, texture, nullptr);
  const std::vector<std::uint32_t> batched = pixels();
  ASSERT_EQ(single.size(), batched.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < single.size(); ++i) differing += single[i] != batched[i] ? 1u : 0u;
  EXPECT_EQ(differing, 0u);
  EXPECT_NE(single[static_cast<std::size_t>(40) * screen_width + 40], 0xFF204060u);  // something was drawn
  buffer->Release();
  texture->Release();
}

// A batch indexes its vertices with 16 bits: one that outgrows them is drawn
// in parts, and a single draw beyond them goes alone. Only the last quad of
// the long batch and the last triangle of the long fan cover the pixels read,
// so a wrapped index would leave them empty.
TEST_F(DeviceTest, DrawsBeyondSixteenBitIndicesDrawEveryTriangle) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  constexpr int quads = 16400;  // 65,600 vertices
  for (int i = 0; i < quads; ++i) {
    if (i + 1 == quads) {
      draw_quad(100, 100, 4, 4, 0xFFFF0000);
    } else {
      draw_quad(10, 10, 4, 4, 0xFF00FF00);
    }
  }
  std::vector<TLVertex> fan(70000, TLVertex{240, 200, 0, 1, 0xFF0000FF, 0, 0, 0, 0, 0});
  fan.front().x = 200;  // every triangle but the last has two equal corners
  fan.back().y = 240;
  ASSERT_EQ(
      device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(fan.size() - 2), fan.data(), sizeof(TLVertex)),
      D3D_OK);
  device_->EndScene();
  EXPECT_EQ(pixel(11, 11), 0xFF00FF00u);
  EXPECT_EQ(pixel(101, 101), 0xFFFF0000u);
  EXPECT_EQ(pixel(235, 210), 0xFF0000FFu);
}

// A texture written between two draws of the same state: the first draw
// keeps the pixels it was drawn with.
TEST_F(DeviceTest, ATextureWrittenBetweenDrawsKeepsItsEarlierPixelsInTheEarlierDraw) {
  IDirect3DTexture9* texture = make_texture(1, 1, {0xFFFF0000});
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, texture);
  draw_quad(10, 10, 4, 4, 0xFFFFFFFF);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const std::uint32_t green = 0xFF00FF00;
  std::memcpy(locked.pBits, &green, 4);
  texture->UnlockRect(0);
  draw_quad(20, 10, 4, 4, 0xFFFFFFFF);
  // Written again, and not drawn with before the frame is read.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const std::uint32_t blue = 0xFF0000FF;
  std::memcpy(locked.pBits, &blue, 4);
  texture->UnlockRect(0);
  device_->EndScene();
  EXPECT_EQ(pixel(11, 11), 0xFFFF0000u);
  EXPECT_EQ(pixel(21, 11), 0xFF00FF00u);
  texture->Release();
}

// A triangle whose corners lie at different depths, batched after a quad of
// one depth, keeps its perspective-correct texture: the batch draws as the
// two draws sent one by one from a buffer do.
TEST_F(DeviceTest, ABatchWithCornersOfDifferentDepthsKeepsThePerspective) {
  std::vector<std::uint32_t> texels(64);
  for (std::uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 2 == (i / 8) % 2) ? 0xFFFFFFFFu : 0xFF0000FFu;
  IDirect3DTexture9* texture = make_texture(8, 8, texels);
  const std::vector<TLVertex> flat = quad(10, 10, 32, 32, 0xFFFFFFFF);
  const std::vector<TLVertex> deep{{60, 10, 0, 1.0f, 0xFFFFFFFF, 0, 0, 0, 0, 0},
                                   {300, 20, 0, 0.2f, 0xFFFFFFFF, 0, 1, 0, 0, 0},
                                   {70, 200, 0, 0.5f, 0xFFFFFFFF, 0, 0, 1, 0, 0}};
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                        &buffer, nullptr),
            D3D_OK);
  const auto draw = [&](bool batched) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetTexture(0, texture);
    device_->SetFVF(tl_vertex_fvf);
    const std::pair<D3DPRIMITIVETYPE, const std::vector<TLVertex>*> draws[] = {{D3DPT_TRIANGLESTRIP, &flat},
                                                                               {D3DPT_TRIANGLELIST, &deep}};
    for (const auto& [type, vertices] : draws) {
      draw_vertices(device_, batched ? nullptr : buffer, type, type == D3DPT_TRIANGLESTRIP ? 2 : 1, *vertices);
    }
    device_->EndScene();
    device_->SetStreamSource(0, nullptr, 0, 0);
  };
  draw(false);
  const std::vector<std::uint32_t> single = pixels();
  draw(true);
  EXPECT_EQ(pixels(), single);
  buffer->Release();
  texture->Release();
}

// A state changed between two draws of one scene, and set back before a
// third: the middle draw alone shows the change, whichever setter made it.
TEST_F(DeviceTest, AStateChangedBetweenDrawsReachesOnlyTheDrawsAfterIt) {
  IDirect3DTexture9* red = make_texture(1, 1, {0xFFFF0000});
  struct Case {
    const char* label;
    void (*change)(IDirect3DDevice9*, IDirect3DTexture9*);
    void (*undo)(IDirect3DDevice9*, IDirect3DTexture9*);
    std::uint32_t middle;
  };
  const Case cases[] = {
      {"render state", [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_COLORWRITEENABLE, 0); },
       [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF); }, 0xFF000000},
      {"stage state",
       [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR); },
       [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE); },
       0xFF00FF00},
      {"texture", [](IDirect3DDevice9* d, IDirect3DTexture9* t) { d->SetTexture(0, t); },
       [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetTexture(0, nullptr); }, 0xFFFF0000},
      {"scissor rectangle",
       [](IDirect3DDevice9* d, IDirect3DTexture9*) {
         const RECT outside{0, 0, 5, 5};
         d->SetScissorRect(&outside);
       },
       [](IDirect3DDevice9* d, IDirect3DTexture9*) {
         const RECT whole{0, 0, static_cast<LONG>(screen_width), static_cast<LONG>(screen_height)};
         d->SetScissorRect(&whole);
       },
       0xFF000000},
  };
  device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    draw_quad(10, 10, 4, 4, 0xFFFFFFFF);
    c.change(device_, red);
    draw_quad(20, 10, 4, 4, 0xFFFFFFFF);
    c.undo(device_, red);
    draw_quad(30, 10, 4, 4, 0xFFFFFFFF);
    device_->EndScene();
    EXPECT_EQ(pixel(11, 11), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(21, 11), c.middle);
    EXPECT_EQ(pixel(31, 11), 0xFFFFFFFFu);
  }
  red->Release();
}

// Two vertex formats of one size: the second draw must not be read with the
// first one's layout.
TEST_F(DeviceTest, ADrawOfAnotherVertexFormatOfTheSameSizeKeepsItsLayout) {
  struct Coloured {
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v;
  };
  struct TwoSets {
    float x, y, z, rhw;
    float u, v, u2, v2;
  };
  static_assert(sizeof(Coloured) == sizeof(TwoSets));
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  const auto corners = [](float x) {
    return std::vector<std::pair<float, float>>{
        {x - 0.5f, 9.5f}, {x + 3.5f, 9.5f}, {x - 0.5f, 13.5f}, {x + 3.5f, 13.5f}};
  };
  std::vector<Coloured> red;
  for (const auto& [x, y] : corners(10)) red.push_back({x, y, 0, 1, 0xFFFF0000, 0, 0, 0});
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, red.data(), sizeof(Coloured)), D3D_OK);
  std::vector<TwoSets> white;  // no colour: white
  for (const auto& [x, y] : corners(20)) white.push_back({x, y, 0, 1, 0.25f, 0.5f, 0.75f, 1});
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, white.data(), sizeof(TwoSets)), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(pixel(11, 11), 0xFFFF0000u);
  EXPECT_EQ(pixel(21, 11), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace nurax::platform::test

namespace nurax::platform::test {
namespace {

// Half-transparent quads of three textures at scattered places, many of them
// overlapping: a draw joins an earlier batch of its inputs only past batches
// it does not overlap, so the pixels are those of the draws sent one by one.
TEST_F(DeviceTest, DrawsJoiningEarlierBatchesGiveThePixelsOfSingleDraws) {
  IDirect3DTexture9* textures[] = {make_texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}),
                                   make_texture(1, 1, {0xFF20C0C0}), make_texture(1, 1, {0x80FFFF00})};
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                        &buffer, nullptr),
            D3D_OK);
  const auto draw = [&](bool batched) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(tl_vertex_fvf);
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % range;
    };
    for (int i = 0; i < 120; ++i) {
      device_->SetTexture(0, textures[next(3)]);
      const float x = static_cast<float>(next(300)) + 0.25f * static_cast<float>(next(4));
      const float y = static_cast<float>(next(200));
      const float side = static_cast<float>(4 + next(40));
      const D3DCOLOR color = 0x90000000u | (next(0x1000000) | 0x404040u);
      draw_vertices(device_, batched ? nullptr : buffer, D3DPT_TRIANGLESTRIP, 2, quad(x, y, side, side, color));
    }
    device_->EndScene();
    device_->SetStreamSource(0, nullptr, 0, 0);
  };
  draw(false);
  const std::vector<std::uint32_t> single = pixels();
  const std::uint64_t draws_before = device_->renderer().counters().draws;
  draw(true);
  const std::uint64_t batched_draws = device_->renderer().counters().draws - draws_before;
  EXPECT_EQ(pixels(), single);
  // Scattered quads overlap often, but not always: some join earlier batches.
  EXPECT_LT(batched_draws, 100u);
  buffer->Release();
  for (IDirect3DTexture9* texture : textures) texture->Release();
}

// Quads of two textures taking turns: apart, they make two draws; each
// overlapping the one before, they keep their order and make one draw each.
TEST_F(DeviceTest, AlternatingTexturesJoinTheirBatchesUnlessTheyOverlap) {
  IDirect3DTexture9* red = make_texture(1, 1, {0xFFFF0000});
  IDirect3DTexture9* blue = make_texture(1, 1, {0xFF0000FF});
  // Each texture's first draw sends its pixels, which draws what waits.
  device_->BeginScene();
  for (IDirect3DTexture9* texture : {red, blue}) {
    device_->SetTexture(0, texture);
    draw_quad(0, 0, 1, 1, 0xFFFFFFFF);
  }
  device_->EndScene();
  for (const bool overlapping : {false, true}) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const std::uint64_t before = device_->renderer().counters().draws;
    device_->BeginScene();
    for (int i = 0; i < 8; ++i) {
      device_->SetTexture(0, i % 2 == 0 ? red : blue);
      const float x = overlapping ? static_cast<float>(10 + 4 * i) : static_cast<float>(10 + 20 * i);
      draw_quad(x, 10, 10, 10, 0xFFFFFFFF);
    }
    device_->EndScene();
    const std::vector<std::uint32_t> drawn = pixels();
    EXPECT_EQ(device_->renderer().counters().draws - before, overlapping ? 8u : 2u) << overlapping;
    for (int i = 0; i < 8; ++i) {
      // The left edge of each quad shows it; the one after covers the rest.
      const int x = overlapping ? 10 + 4 * i : 10 + 20 * i;
      EXPECT_EQ(drawn[10 * screen_width + static_cast<std::size_t>(x)], i % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu)
          << overlapping << " quad " << i;
    }
  }
  red->Release();
  blue->Release();
}

// A batch of thousands of quads goes to OpenGL as soon as it is long enough,
// so that the rasteriser shades it while the frame goes on; a short one
// waits for the frame's end.
TEST_F(DeviceTest, ALongBatchIsDrawnBeforeTheFrameEnds) {
  IDirect3DTexture9* texture = make_texture(1, 1, {0xFF00FF00});
  device_->SetTexture(0, texture);
  device_->BeginScene();
  draw_quad(0, 0, 1, 1, 0xFFFFFFFF);  // sends the texture's pixels
  device_->EndScene();
  for (const int quads : {100, 3000}) {
    const std::uint64_t before = device_->renderer().counters().draws;
    device_->BeginScene();
    for (int i = 0; i < quads; ++i)
      draw_quad(static_cast<float>(i % 300), static_cast<float>(i / 300), 2, 2, 0xFFFFFFFF);
    EXPECT_EQ(device_->renderer().counters().draws - before, quads > 2048 ? 1u : 0u) << quads;
    device_->EndScene();
    EXPECT_EQ(pixel(50, 0), 0xFF00FF00u) << quads;
  }
  texture->Release();
}

}  // namespace
}  // namespace nurax::platform::test
