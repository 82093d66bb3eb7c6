// The back buffer drawn straight into the window: the same pixels as a
// render-target texture, kept across presents, and moved into a texture
// when the window cannot take a draw.
#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/gl_renderer.h"

namespace nurax::platform::test {
namespace {

// Triangles whose edges run through pixel centres (the fill rule decides
// those pixels), both windings under culling, a scissor rectangle, a
// viewport that is not at the origin and cleared rectangles.
void draw_scene(IDirect3DDevice9* device) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  const D3DRECT cleared[] = {{5, 7, 50, 300}, {700, 500, 790, 599}};
  device->Clear(2, cleared, D3DCLEAR_TARGET, 0xFF406080, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, nullptr);
  device->SetFVF(tl_vertex_fvf);
  const auto vertex = [](float x, float y, D3DCOLOR c) { return TLVertex{x, y, 0, 1, c, 0, 0, 0, 0, 0}; };
  const TLVertex fan[] = {vertex(100, 100, 0x80FF0000), vertex(300, 100, 0xFF00FF00), vertex(300, 250, 0xFF0000FF),
                          vertex(100, 250, 0xC0FFFF00)};
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(TLVertex));
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  const TLVertex kept[] = {vertex(400, 10, 0xFFFFFFFF), vertex(450, 60, 0xFFFFFFFF), vertex(400, 60, 0xFFFFFFFF)};
  const TLVertex culled[] = {vertex(500, 10, 0xFFFF00FF), vertex(500, 60, 0xFFFF00FF), vertex(550, 60, 0xFFFF00FF)};
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kept, sizeof(TLVertex));
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, culled, sizeof(TLVertex));
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  const RECT scissor{120, 310, 260, 420};
  device->SetScissorRect(&scissor);
  const TLVertex strip[] = {vertex(100.5f, 300.25f, 0xFF00FFFF), vertex(300, 300, 0xFF00FFFF),
                            vertex(100, 450.75f, 0xFFFF8000), vertex(300, 450, 0xFFFF8000)};
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TLVertex));
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  const D3DVIEWPORT9 viewport{600, 200, 150, 100, 0, 1};
  device->SetViewport(&viewport);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
  device->EndScene();
}

TEST_F(DeviceTest, TheBackBufferInTheWindowHasThePixelsOfARenderTargetTexture) {
  draw_scene(device_);
  const auto in_back_buffer = pixels();
  const bool drawn_in_window = device_->renderer().draws_into_window();

  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(screen_width, screen_height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);  // the viewport becomes the whole target again
  draw_scene(device_);
  const auto in_texture = pixels(surface);
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer);
  device_->SetRenderTarget(0, back_buffer);
  back_buffer->Release();
  surface->Release();
  target->Release();

  ASSERT_EQ(in_back_buffer.size(), in_texture.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < in_texture.size(); ++i) {
    if (in_back_buffer[i] != in_texture[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "drawn in the window: " << drawn_in_window;
  EXPECT_NE(in_texture[std::size_t{150} * screen_width + 200], 0xFF102030u);  // the scene was drawn
  if (!drawn_in_window) GTEST_SKIP() << "this window cannot hold the back buffer: both were textures";
}

TEST_F(DeviceTest, TheBackBufferKeepsItsPixelsThroughPresentsAndAMoveIntoItsTexture) {
  GlRenderer& renderer = device_->renderer();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
  device_->BeginScene();
  draw_quad(10, 20, 30, 40, 0xFFFF0000);
  device_->EndScene();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(pixel(10, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel(39, 59), 0xFFFF0000u);
  EXPECT_EQ(pixel(40, 60), 0xFF112233u);

  // A part of the back buffer shown scaled: the pixels move into the texture.
  const RECT part{0, 0, 400, 300};
  ASSERT_EQ(device_->Present(&part, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_FALSE(renderer.draws_into_window());
  EXPECT_EQ(pixel(10, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel(40, 60), 0xFF112233u);
  const bool window_usable = [&] {
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    return renderer.draws_into_window();
  }();
  EXPECT_EQ(pixel(10, 20), 0xFFFF0000u);

  // A frame that copies within the back buffer keeps it in the window.
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer);
  const RECT from{10, 20, 12, 22};
  const RECT to{200, 200, 202, 202};
  ASSERT_EQ(device_->StretchRect(back_buffer, &from, back_buffer, &to, D3DTEXF_NONE), D3D_OK);
  back_buffer->Release();
  EXPECT_EQ(renderer.draws_into_window(), window_usable);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(renderer.draws_into_window(), window_usable);
  EXPECT_EQ(pixel(201, 201), 0xFFFF0000u);
  EXPECT_EQ(pixel(202, 202), 0xFF112233u);

  // A depth buffer with the back buffer: the window has none.
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilSurface(screen_width, screen_height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                               &depth, nullptr),
            D3D_OK);
  device_->SetDepthStencilSurface(depth);
  device_->BeginScene();
  draw_quad(100, 100, 10, 10, 0xFF00FF00);
  device_->EndScene();
  EXPECT_EQ(pixel(10, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel(100, 100), 0xFF00FF00u);
  EXPECT_FALSE(renderer.draws_into_window());
  device_->SetDepthStencilSurface(nullptr);
  depth->Release();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_FALSE(renderer.draws_into_window());  // until the swap chain is made again
  EXPECT_EQ(pixel(100, 100), 0xFF00FF00u);
  if (!window_usable) GTEST_SKIP() << "this window cannot hold the back buffer; the texture path was tested";
}

// A smaller picture drawn offscreen and stretched with linear filtering into
// part of the back buffer, as frames on a larger screen end; then the back
// buffer copied out again.
TEST_F(DeviceTest, APictureStretchedIntoTheWindowHasThePixelsOfOneStretchedIntoATexture) {
  GlRenderer& renderer = device_->renderer();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const bool window_usable = renderer.draws_into_window();

  IDirect3DSurface9* picture = nullptr;
  IDirect3DTexture9* picture_texture = make_render_target(screen_width, screen_height, D3DFMT_X8R8G8B8, &picture);
  ASSERT_NE(picture, nullptr);
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer);
  device_->SetRenderTarget(0, picture);
  draw_scene(device_);
  IDirect3DSurface9* texture_target = nullptr;
  IDirect3DTexture9* texture = make_render_target(screen_width, screen_height, D3DFMT_X8R8G8B8, &texture_target);
  ASSERT_NE(texture_target, nullptr);

  // Scaled up by a factor that is not whole, with bars left and right, a
  // band above and below, and rows that would land turned over if the
  // window's bottom-up rows were missed.
  const RECT part{90, 90, 400, 330};
  const RECT placed{53, 41, 751, 577};
  const auto stretch_into = [&](IDirect3DSurface9* target) {
    device_->SetRenderTarget(0, target);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(device_->StretchRect(picture, &part, target, &placed, D3DTEXF_LINEAR), D3D_OK);
  };
  stretch_into(texture_target);
  const auto in_texture = pixels(texture_target);
  stretch_into(back_buffer);
  EXPECT_EQ(renderer.draws_into_window(), window_usable);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(renderer.draws_into_window(), window_usable);
  const auto in_back_buffer = pixels(back_buffer);

  // Copied out of the back buffer again: the window's rows come back in order.
  const RECT whole{0, 0, static_cast<LONG>(screen_width), static_cast<LONG>(screen_height)};
  ASSERT_EQ(device_->StretchRect(back_buffer, &whole, texture_target, &whole, D3DTEXF_NONE), D3D_OK);
  EXPECT_EQ(renderer.draws_into_window(), window_usable);
  const auto copied_out = pixels(texture_target);

  ASSERT_EQ(in_back_buffer.size(), in_texture.size());
  std::size_t differing = 0;
  std::size_t differing_out = 0;
  for (std::size_t i = 0; i < in_texture.size(); ++i) {
    if (in_back_buffer[i] != in_texture[i]) ++differing;
    if (copied_out[i] != in_texture[i]) ++differing_out;
  }
  EXPECT_EQ(differing, 0u) << "drawn in the window: " << window_usable;
  EXPECT_EQ(differing_out, 0u);
  EXPECT_EQ(in_texture[std::size_t{300} * screen_width + 20], 0xFF000000u);   // a bar
  EXPECT_NE(in_texture[std::size_t{200} * screen_width + 200], 0xFF000000u);  // the picture

  device_->SetRenderTarget(0, back_buffer);
  back_buffer->Release();
  texture_target->Release();
  texture->Release();
  picture->Release();
  picture_texture->Release();
  if (!window_usable) GTEST_SKIP() << "this window cannot hold the back buffer: both were textures";
}

}  // namespace
}  // namespace nurax::platform::test
