/*
 * Sets up a window and a Direct3D 9 device for each drawing test, and takes them down again with a
 * check that nothing was leaked. The helpers build textures and pre-transformed quads, put the
 * device into a known drawing state and copy a render target back into plain memory. SetUp must
 * have created the device before a helper is called, since they all work on it except quad(),
 * which only computes vertices.
 */
#include "platform/d3d9/device_fixture.h"

#include <cstring>

#include "platform/window/requires_display.h"

namespace nurax::platform::test {
namespace {

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void DeviceTest::SetUp() {
  NURAX_REQUIRE_DISPLAY();
  // SetUp runs for every test, but a window class name can be registered only once per process, so
  // the result is kept in a static.
  static const bool registered = [] {
    WNDCLASSW window_class;
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = L"DeviceTest";
    return RegisterClassW(&window_class) != 0;
  }();
  ASSERT_TRUE(registered);
  window_ = CreateWindowExW(0, L"DeviceTest", L"device", WS_POPUP | WS_BORDER, 0, 0, screen_width, screen_height,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window_, nullptr);
  direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3d_, nullptr);
  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferWidth = screen_width;
  parameters.BackBufferHeight = screen_height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  parameters.hDeviceWindow = window_;
  parameters.Windowed = TRUE;
  // Present need not wait for the display's refresh.
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  ASSERT_EQ(
      direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
      D3D_OK);
  set_drawing_defaults();
}

void DeviceTest::TearDown() {
  // TearDown also runs after a SetUp that stopped early, hence the null checks.
  if (device_ != nullptr) {
    // Bound textures and streams hold references, so they are let go before the count is checked.
    for (DWORD stage = 0; stage < 8; ++stage) device_->SetTexture(stage, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(device_->Release(), 0u);  // nothing else holds the device
  }
  if (direct3d_ != nullptr) direct3d_->Release();
  if (window_ != nullptr) DestroyWindow(window_);
}

std::vector<TLVertex> DeviceTest::quad(float x, float y, float w, float h, D3DCOLOR color) {
  // Direct3D 9 puts pixel centres on whole numbers. Moving the edges by half a pixel makes x = 10
  // with w = 4 span 9.5 to 13.5, exactly columns 10 to 13, and lines texels up with pixels.
  const float l = x - 0.5f;
  const float t = y - 0.5f;
  // Strip order: top left, top right, bottom left, bottom right. Both texture coordinate sets run
  // from 0 to 1 over the quad.
  return {{l, t, 0, 1, color, 0, 0, 0, 0, 0},
          {l + w, t, 0, 1, color, 0, 1, 0, 1, 0},
          {l, t + h, 0, 1, color, 0, 0, 1, 0, 1},
          {l + w, t + h, 0, 1, color, 0, 1, 1, 1, 1}};
}

void DeviceTest::draw_quad(float x, float y, float w, float h, D3DCOLOR color) {
  const auto vertices = quad(x, y, w, h, color);
  device_->SetFVF(tl_vertex_fvf);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(TLVertex)), D3D_OK);
}

// With these states a pixel is texture times vertex colour, blended by its alpha, with no
// influence from lighting, culling or depth.
void DeviceTest::set_drawing_defaults() {
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ZENABLE, FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

std::vector<std::uint32_t> DeviceTest::pixels(IDirect3DSurface9* target) {
  IDirect3DSurface9* source = target;
  if (source == nullptr) {
    // GetRenderTarget adds a reference, which is given back below only when no target was passed
    // in.
    EXPECT_EQ(device_->GetRenderTarget(0, &source), D3D_OK);
  }
  D3DSURFACE_DESC desc;
  source->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  // A render target is not read directly: GetRenderTargetData copies it into a system memory
  // surface, which must have the same size and format.
  EXPECT_EQ(
      device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
      D3D_OK);
  EXPECT_EQ(device_->GetRenderTargetData(source, copy), D3D_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(desc.Width) * desc.Height);
  // Rows are copied one at a time because the pitch may be larger than the width times four bytes.
  // The result has no padding.
  for (UINT y = 0; y < desc.Height; ++y) {
    std::memcpy(&out[static_cast<std::size_t>(y) * desc.Width],
                static_cast<const std::uint8_t*>(locked.pBits) + y * static_cast<std::size_t>(locked.Pitch),
                desc.Width * 4);
  }
  copy->UnlockRect();
  copy->Release();
  if (target == nullptr) source->Release();
  return out;
}

IDirect3DTexture9* DeviceTest::make_render_target(UINT width, UINT height, D3DFORMAT format,
                                                  IDirect3DSurface9** surface) {
  IDirect3DTexture9* texture = nullptr;
  *surface = nullptr;
  EXPECT_EQ(device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
  // The surface carries its own reference, so the caller releases both it and the texture.
  if (texture != nullptr) texture->GetSurfaceLevel(0, surface);
  return texture;
}

IDirect3DTexture9* DeviceTest::make_texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                            D3DFORMAT format) {
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Any format other than the two 32-bit ones is taken to have two bytes per texel.
  const UINT bytes = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
  for (UINT y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * static_cast<std::size_t>(locked.Pitch);
    for (UINT x = 0; x < width; ++x) {
      // texels is read row by row without padding and must hold at least width * height values.
      const std::uint32_t texel = texels[static_cast<std::size_t>(y) * width + x];
      std::memcpy(row + x * bytes, &texel, bytes);  // little-endian: the low bytes
    }
  }
  texture->UnlockRect(0);
  return texture;
}

}  // namespace nurax::platform::test
