/*
 * Draws small pictures through the Direct3D 9 device of the DeviceTest fixture and compares the
 * pixels read back with values worked out by hand. A typical test clears the target, sets the
 * states it is about, draws between BeginScene and EndScene, and then reads single pixels or the
 * whole target. Each test starts from the fixture's drawing defaults, so it sets only the states
 * that differ. Whatever a test creates or fetches it must also release, because the fixture
 * expects the device's reference count to reach zero at the end.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "platform/d3d9/device_fixture.h"

namespace nurax::platform::test {
namespace {

// The three colour channels differ, so a swapped or lost channel shows up in a comparison.
constexpr D3DCOLOR clear_colour = 0xFF204060;

TEST_F(DeviceTest, ClearThenPresentShowsTheClearColour) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The read comes after Present, so the cleared picture is expected to be still in the render
  // target.
  const auto all = pixels();
  for (std::uint32_t p : all) ASSERT_EQ(p, 0xFF112233u);
}

TEST_F(DeviceTest, ClearOfRectanglesStaysInsideThemAndTheViewport) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  const D3DVIEWPORT9 viewport{0, 0, 100, 100, 0, 1};
  device_->SetViewport(&viewport);
  // The rectangles are given as corners, with the right and bottom edges left out: the first
  // covers pixels 10 to 19. The second reaches to 200 but is cut at the viewport's edge, so its
  // last pixel is 99.
  const D3DRECT rects[] = {{10, 10, 20, 20}, {90, 90, 200, 200}};
  device_->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  EXPECT_EQ(pixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(20, 20), clear_colour);
  EXPECT_EQ(pixel(99, 99), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(100, 99), clear_colour);  // outside the viewport
}

TEST_F(DeviceTest, ATexturedQuadLandsOnExactlyItsPixels) {
  std::vector<std::uint32_t> texels(16);
  // Sixteen different greys, from 0x000000 in steps of 0x0F per channel up to 0xE1E1E1, so a
  // shifted or flipped texel is noticed. They are opaque, so the default alpha blending replaces
  // the clear colour entirely.
  for (std::uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 0x0F0F0Fu);
  IDirect3DTexture9* texture = make_texture(4, 4, texels);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, texture);
  draw_quad(10, 20, 4, 4, 0xFFFFFFFF);
  device_->EndScene();
  const auto all = pixels();
  // The checked block is two pixels wider than the quad on every side, which also catches a quad
  // that is too large or off by one.
  for (int y = 18; y < 26; ++y) {
    for (int x = 8; x < 16; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 20 && y < 24;
      const std::uint32_t expected = inside ? texels[static_cast<std::size_t>((y - 20) * 4 + (x - 10))] : clear_colour;
      EXPECT_EQ(all[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)], expected)
          << x << "," << y;
    }
  }
  texture->Release();
}

// Each blend pair the renderer uses, over an opaque destination.
TEST_F(DeviceTest, BlendPairsGiveTheExpectedPixels) {
  struct Case {
    const char* label;
    DWORD source, destination;
    D3DCOLOR color;
    // Works on one channel with values from 0 to 1, the way the blend unit sees them.
    double (*expect)(double source, double source_alpha, double destination);
  };
  // For "normal", red is 255 with alpha 128 over a destination of 32, which gives 255 * 128/255 +
  // 32 * 127/255, about 144. For "additive" the destination is kept whole: 128 + 32 = 160.
  const Case cases[] = {
      {"normal", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF8000,
       [](double s, double a, double d) { return s * a + d * (1 - a); }},
      {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80FF8000,
       [](double s, double a, double d) { return std::min(1.0, s * a + d); }},
      {"multiply", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF80FF40, [](double s, double, double d) { return d * s; }},
      {"premultiplied", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0x80804000,
       [](double s, double a, double d) { return s + d * (1 - a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_SRCBLEND, c.source);
    device_->SetRenderState(D3DRS_DESTBLEND, c.destination);
    draw_quad(100, 100, 8, 8, c.color);
    device_->EndScene();
    const std::uint32_t p = pixel(103, 103);
    const double alpha = channel(c.color, 3) / 255.0;
    // Channels 0 to 2 are blue, green and red. Alpha is left out because the back buffer has no
    // alpha channel to store it in. The tolerance of one step allows for rounding in the blend.
    for (int i = 0; i < 3; ++i) {
      const double expected = c.expect(channel(c.color, i) / 255.0, alpha, channel(clear_colour, i) / 255.0) * 255.0;
      EXPECT_NEAR(channel(p, i), expected, 1.0) << "channel " << i;
    }
  }
}

TEST_F(DeviceTest, ScissorClips) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  // The right and bottom edges are exclusive, so columns 50 to 69 and rows 60 to 79 stay drawable.
  // Setting the rectangle has no effect until the scissor test is enabled as well.
  const RECT scissor{50, 60, 70, 80};
  device_->SetScissorRect(&scissor);
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  device_->BeginScene();
  // The quad covers the whole screen, so only the scissor can keep a pixel at the clear colour.
  draw_quad(0, 0, screen_width, screen_height, 0xFFFFFFFF);
  device_->EndScene();
  const auto all = pixels();
  const auto at = [&](int x, int y) {
    return all[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(at(50, 60), 0xFFFFFFFFu);
  EXPECT_EQ(at(69, 79), 0xFFFFFFFFu);
  EXPECT_EQ(at(49, 60), clear_colour);
  EXPECT_EQ(at(70, 79), clear_colour);
  EXPECT_EQ(at(69, 80), clear_colour);
}

TEST_F(DeviceTest, ARenderTargetTextureShowsWhatWasDrawnIntoIt) {
  IDirect3DSurface9* surface = nullptr;
  IDirect3DTexture9* target = make_render_target(32, 16, D3DFMT_A8R8G8B8, &surface);
  ASSERT_NE(target, nullptr);
  IDirect3DSurface9* back_buffer = nullptr;
  // GetRenderTarget adds a reference. The pointer is kept to switch back later and must be
  // released at the end.
  device_->GetRenderTarget(0, &back_buffer);
  // Setting a render target also resets the viewport to the target's full size, so the quad below
  // is placed in the texture's own 32 by 16 pixels.
  ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device_->BeginScene();
  draw_quad(0, 0, 16, 16, 0xFF00FF00);  // left half green, right half stays blue
  device_->EndScene();
  EXPECT_EQ(pixels(surface)[0], 0xFF00FF00u);

  // The texture must stop being the render target before it can be sampled.
  device_->SetRenderTarget(0, back_buffer);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, target);
  draw_quad(200, 100, 32, 16, 0xFFFFFFFF);
  // A bound texture is referenced by its stage, so it is unbound once it has been drawn.
  device_->SetTexture(0, nullptr);
  device_->EndScene();
  EXPECT_EQ(pixel(200, 100), 0xFF00FF00u);  // top-left stays top-left
  // The texture is drawn at its own size, so its halves meet at column 200 + 16: 215 is the last
  // green column and 216 the first blue one.
  EXPECT_EQ(pixel(215, 115), 0xFF00FF00u);
  EXPECT_EQ(pixel(216, 100), 0xFF0000FFu);
  EXPECT_EQ(pixel(231, 115), 0xFF0000FFu);
  EXPECT_EQ(pixel(232, 100), clear_colour);
  surface->Release();
  back_buffer->Release();
  target->Release();
}

TEST_F(DeviceTest, AnUntransformedQuadLandsWhereTheMatricesSay) {
  D3DMATRIX world;
  world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1;
  // Direct3D multiplies row vectors from the left, so the translation stands in the fourth row.
  world.m[3][0] = 100;  // translation
  world.m[3][1] = 50;
  D3DMATRIX projection;  // pixels to clip space, y down
  // x runs from 0 to screen_width and lands on -1 to 1. The negative y scale with the offset of 1
  // puts row 0 at the top, as in window coordinates.
  projection.m[0][0] = 2.0f / screen_width;
  projection.m[1][1] = -2.0f / screen_height;
  projection.m[2][2] = 1;
  projection.m[3][0] = -1;
  projection.m[3][1] = 1;
  projection.m[3][3] = 1;
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  // Pixel centres lie on whole numbers in Direct3D 9, hence the half-pixel shift. After the
  // translation the quad spans 99.5 to 109.5 across and 49.5 to 59.5 down, which covers columns
  // 100 to 109 and rows 50 to 59. The depth of 0.5 keeps it between the near and far planes.
  const LVertex vertices[] = {{-0.5f, -0.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0},
                              {9.5f, -0.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0},
                              {-0.5f, 9.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0},
                              {9.5f, 9.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0, 0}};
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->BeginScene();
  device_->SetFVF(l_vertex_fvf);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(LVertex)), D3D_OK);
  device_->EndScene();
  const auto all = pixels();
  const auto at = [&](int x, int y) {
    return all[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(at(100, 50), 0xFFFF0000u);
  EXPECT_EQ(at(109, 59), 0xFFFF0000u);
  // These four pixels each lie one step outside a different edge of the quad.
  EXPECT_EQ(at(99, 50), clear_colour);
  EXPECT_EQ(at(110, 59), clear_colour);
  EXPECT_EQ(at(109, 60), clear_colour);
  EXPECT_EQ(at(100, 49), clear_colour);
}

TEST_F(DeviceTest, BackFacesAreCulledInDirect3DsWinding) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  // Replaces the fixture's D3DCULL_NONE, with which both triangles would be drawn.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  const DWORD red = 0xFFFF0000;
  // Clockwise on the screen (y down): drawn. Counter-clockwise: culled.
  const TLVertex clockwise[] = {
      {10, 10, 0, 1, red, 0, 0, 0, 0, 0}, {30, 10, 0, 1, red, 0, 0, 0, 0, 0}, {10, 30, 0, 1, red, 0, 0, 0, 0, 0}};
  const TLVertex counter[] = {
      {110, 10, 0, 1, red, 0, 0, 0, 0, 0}, {110, 30, 0, 1, red, 0, 0, 0, 0, 0}, {130, 10, 0, 1, red, 0, 0, 0, 0, 0}};
  device_->BeginScene();
  device_->SetFVF(tl_vertex_fvf);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(TLVertex));
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(TLVertex));
  device_->EndScene();
  // The samples sit at the same place in both triangles, well inside the slanted edge: 14 + 14 =
  // 28, while the edge runs where x + y is 40. Only the winding can make them differ.
  EXPECT_EQ(pixel(14, 14), red);
  EXPECT_EQ(pixel(114, 14), clear_colour);
}

TEST_F(DeviceTest, ALineStripCoversItsPixelsButTheLast) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  // One line segment takes two vertices. Direct3D leaves out the last pixel of a line, so columns
  // 10 to 19 are the ones to expect.
  const TLVertex line[] = {{10, 20, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0}, {20, 20, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0}};
  device_->BeginScene();
  device_->SetFVF(tl_vertex_fvf);
  device_->DrawPrimitiveUP(D3DPT_LINESTRIP, 1, line, sizeof(TLVertex));
  device_->EndScene();
  EXPECT_EQ(pixel(10, 20), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(19, 20), 0xFFFFFFFFu);
  // The rows above and below must stay clear, as the line is one pixel thick.
  EXPECT_EQ(pixel(15, 21), clear_colour);
  EXPECT_EQ(pixel(15, 19), clear_colour);
}

TEST_F(DeviceTest, AlphaTestDropsPixelsThatFail) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHAREF, 128);
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // Source one and destination zero write the colour as it is. With the default blending the quad
  // with alpha 0x81 would mix with the clear colour and not read as pure white.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  device_->BeginScene();
  draw_quad(0, 0, 4, 4, 0x80FFFFFF);  // 128 is not greater than 128
  draw_quad(10, 0, 4, 4, 0x81FFFFFF);
  device_->EndScene();
  EXPECT_EQ(pixel(1, 1), clear_colour);
  EXPECT_EQ(pixel(11, 1), 0xFFFFFFFFu);  // an X8R8G8B8 target reads opaque
}

// A last stage whose result leaves the channel range lands saturated, written
// or blended, in the back buffer and in a render-target texture, and the alpha
// test sees the saturated alpha.
TEST_F(DeviceTest, AStageResultOutsideTheChannelRangeLandsSaturated) {
  struct Case {
    const char* label;
    DWORD op;
    D3DCOLOR diffuse, factor;
    DWORD blend;
    std::uint32_t expected;
  };
  // In the sums, red is 0xC0 + 0xC0 = 0x180 and green and alpha are 0x80 + 0x80 = 0x100, all cut
  // to 0xFF, while blue is 0x40 + 0x40 = 0x80 and stays in range. In the differences, red and
  // green fall below zero and become 0, and blue is 0x80 - 0x20 = 0x60. The final alpha is 0xFF
  // each time, so blending gives the same pixel as writing.
  const Case cases[] = {
      {"sum written", D3DTOP_ADD, 0x80C08040, 0x80C08040, FALSE, 0xFFFFFF80},
      {"sum blended", D3DTOP_ADD, 0x80C08040, 0x80C08040, TRUE, 0xFFFFFF80},
      {"difference written", D3DTOP_SUBTRACT, 0xFF204080, 0x00408020, FALSE, 0xFF000060},
      {"difference blended", D3DTOP_SUBTRACT, 0xFF204080, 0x00408020, TRUE, 0xFF000060},
  };
  IDirect3DSurface9* texture_surface = nullptr;
  IDirect3DTexture9* texture = make_render_target(16, 16, D3DFMT_A8R8G8B8, &texture_surface);
  ASSERT_NE(texture, nullptr);
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetRenderTarget(0, &back_buffer);
  // Both inputs are constant over the quad, so the result does not depend on a texture or on
  // interpolation.
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // Only an alpha of exactly 255 passes. If the test saw the sum 0x100 before saturation, the quad
  // would be dropped and the black of the clear would remain.
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_EQUAL);
  device_->SetRenderState(D3DRS_ALPHAREF, 255);
  for (IDirect3DSurface9* target : {back_buffer, texture_surface}) {
    ASSERT_EQ(device_->SetRenderTarget(0, target), D3D_OK);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (target == back_buffer ? " into the back buffer" : " into a texture"));
      device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      device_->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
      device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op);
      device_->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
      device_->BeginScene();
      draw_quad(2, 2, 4, 4, c.diffuse);
      device_->EndScene();
      // pixels() returns rows without padding, so the index needs the width of the target that was
      // read.
      const std::size_t width = target == back_buffer ? screen_width : 16;
      EXPECT_EQ(pixels(target)[3 * width + 3], c.expected);  // pixel (3, 3)
    }
  }
  // The texture's surface must leave the device before the releases, or the device would go on
  // holding a reference to it.
  device_->SetRenderTarget(0, back_buffer);
  texture_surface->Release();
  back_buffer->Release();
  texture->Release();
}

// The specular colour reaches the pixels where it is added after the
// stages or read as a stage's argument, and nowhere else.
TEST_F(DeviceTest, TheSpecularColourShowsWhereItIsAddedOrRead) {
  struct Case {
    const char* label;
    DWORD added;
    DWORD color_arg2;
    std::uint32_t expected;
  };
  // The diffuse colour is 0x402010 and the specular colour 0x000020. Adding them raises only blue,
  // 0x10 + 0x20 = 0x30, and reading specular as the argument replaces the diffuse colour
  // altogether.
  const Case cases[] = {
      {"unused", FALSE, D3DTA_DIFFUSE, 0xFF402010},
      {"added", TRUE, D3DTA_DIFFUSE, 0xFF402030},
      {"argument", FALSE, D3DTA_SPECULAR, 0xFF000020},
  };
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  // The stage passes its second argument through untouched, so color_arg2 alone decides what
  // leaves it.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    device_->SetRenderState(D3DRS_SPECULARENABLE, c.added);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, c.color_arg2);
    std::vector<TLVertex> vertices = quad(2, 2, 4, 4, 0xFF402010);
    // All four corners get the same specular colour, so it is constant across the quad.
    for (TLVertex& v : vertices) v.specular = 0x00000020;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(tl_vertex_fvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(TLVertex)), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(pixel(3, 3), c.expected);
  }
  device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}

TEST_F(DeviceTest, ExponentialFogFollowsTheDistance) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  const float density = 0.5f;
  DWORD density_bits = 0;
  // SetRenderState takes only DWORDs, so the float is passed as its bit pattern. A plain
  // conversion would turn 0.5 into 0.
  std::memcpy(&density_bits, &density, 4);
  device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
  device_->SetRenderState(D3DRS_FOGDENSITY, density_bits);
  device_->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
  auto vertices = quad(0, 0, 8, 8, 0xFFFFFFFF);
  // rhw is the reciprocal of w, so 0.5 stands for 1 / 2.
  for (auto& v : vertices) v.rhw = 0.5f;  // at distance 2
  device_->BeginScene();
  device_->SetFVF(tl_vertex_fvf);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(TLVertex));
  device_->EndScene();
  // f is the share of the quad's own colour that is left: exp(-0.5 * 2), about 0.37. White fading
  // into red keeps red at 255, while green and blue drop to about 94.
  const double f = std::exp(-density * 2.0);
  const std::uint32_t p = pixel(4, 4);
  EXPECT_NEAR(channel(p, 2), 255, 1);
  EXPECT_NEAR(channel(p, 1), 255 * f, 1);
  EXPECT_NEAR(channel(p, 0), 255 * f, 1);
}

// Texel formats as the renderer uploads them.
TEST_F(DeviceTest, SixteenBitTexturesSampleAsTheirColours) {
  struct Case {
    D3DFORMAT format;
    std::uint32_t texel;
    std::uint32_t expected;
  };
  // 0xF800 fills the top five bits, which are red, and 0x07E0 the middle six, which are green. In
  // A4R4G4B4 each hex digit is one channel in the order alpha, red, green, blue, and a digit of F
  // widens to 0xFF.
  const Case cases[] = {
      {D3DFMT_R5G6B5, 0xF800, 0xFFFF0000},
      {D3DFMT_R5G6B5, 0x07E0, 0xFF00FF00},
      {D3DFMT_A4R4G4B4, 0xF0F0, 0xFF00FF00},
      {D3DFMT_A4R4G4B4, 0xFF00, 0xFFFF0000},
  };
  // The texel is written without blending, so the test sees its colour alone.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DTexture9* texture = make_texture(1, 1, {c.texel}, c.format);
    device_->BeginScene();
    device_->SetTexture(0, texture);
    draw_quad(0, 0, 2, 2, 0xFFFFFFFF);
    device_->SetTexture(0, nullptr);
    device_->EndScene();
    EXPECT_EQ(pixel(1, 1), c.expected);
    texture->Release();
  }
}

TEST_F(DeviceTest, ATextureTransformShiftsTheCoordinates) {
  IDirect3DTexture9* texture = make_texture(2, 1, {0xFFFF0000, 0xFF0000FF});
  D3DMATRIX shift;
  shift.m[0][0] = shift.m[1][1] = shift.m[2][2] = shift.m[3][3] = 1;
  // The two pixels sample at u = 0.25 and 0.75. Shifted by 0.5 they become 0.75, the blue texel,
  // and 1.25, which wraps to 0.25, the red one.
  shift.m[2][0] = 0.5f;  // two-component coordinates take the third row as their translation
  device_->SetTransform(D3DTS_TEXTURE0, &shift);
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // Replaces the fixture's clamping, under which 1.25 would stay on the blue texel.
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, texture);
  draw_quad(0, 0, 2, 1, 0xFFFFFFFF);
  device_->SetTexture(0, nullptr);
  device_->EndScene();
  EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(1, 0), 0xFFFF0000u);
  texture->Release();
}

TEST_F(DeviceTest, DynamicVertexBuffersDrawWhatEachLockWrote) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  // Room for two quads of four vertices each.
  ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                        &buffer, nullptr),
            D3D_OK);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear_colour, 1.0f, 0);
  device_->BeginScene();
  device_->SetFVF(tl_vertex_fvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(TLVertex));
  void* data = nullptr;
  // DISCARD asks for fresh storage, so the old contents need not be kept.
  ASSERT_EQ(buffer->Lock(0, 4 * sizeof(TLVertex), &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, quad(0, 0, 4, 4, 0xFFFF0000).data(), 4 * sizeof(TLVertex));
  buffer->Unlock();
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // NOOVERWRITE promises to leave alone the vertices that earlier draws may still use, so the
  // second quad goes into vertices 4 to 7.
  ASSERT_EQ(buffer->Lock(4 * sizeof(TLVertex), 4 * sizeof(TLVertex), &data, D3DLOCK_NOOVERWRITE), D3D_OK);
  std::memcpy(data, quad(10, 0, 4, 4, 0xFF00FF00).data(), 4 * sizeof(TLVertex));
  buffer->Unlock();
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
  // A strip of two triangles needs four vertices, here 6 to 9, but the buffer ends at 7.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2), D3DERR_INVALIDCALL);  // past the end
  device_->EndScene();
  EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(11, 1), 0xFF00FF00u);
  // The device references the buffer while it is the stream source, so it is detached before the
  // release.
  device_->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
}

TEST_F(DeviceTest, StretchRectScalesAnOffscreenPicture) {
  IDirect3DSurface9* surface = nullptr;
  IDirect3DTexture9* offscreen = make_render_target(400, 300, D3DFMT_X8R8G8B8, &surface);
  ASSERT_NE(offscreen, nullptr);
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetRenderTarget(0, &back_buffer);
  device_->SetRenderTarget(0, surface);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // The top-left quarter turns red and the rest stays blue.
  const D3DRECT corner{0, 0, 200, 150};
  device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  device_->SetRenderTarget(0, back_buffer);
  const RECT destination{0, 0, 800, 600};
  // No source rectangle means the whole surface, so 400 by 300 doubles to 800 by 600 and the
  // colours meet at (400, 300).
  ASSERT_EQ(device_->StretchRect(surface, nullptr, back_buffer, &destination, D3DTEXF_LINEAR), D3D_OK);
  EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
  // The samples keep ten pixels away from that border, because linear filtering mixes the two
  // colours close to it.
  EXPECT_EQ(pixel(390, 290), 0xFFFF0000u);
  EXPECT_EQ(pixel(410, 310), 0xFF0000FFu);
  EXPECT_EQ(pixel(790, 590), 0xFF0000FFu);
  surface->Release();
  back_buffer->Release();
  offscreen->Release();
}

}  // namespace
}  // namespace nurax::platform::test
