/*
 * Gives renderer tests a real window with a Direct3D 9 device behind it and reads the drawn pixels
 * back. SetUp only checks for a display; the test calls Open itself before it uses ReadTarget, and
 * TearDown takes down the app and window and puts the default texture limits back.
 */
#include "renderer_fixture.h"

#include "d3d/device.h"
#include "platform/d3d9/device.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"

namespace Lark::test {

using namespace nurax::platform;

namespace {

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void RendererTest::SetUp() { NURAX_REQUIRE_DISPLAY(); }

void RendererTest::Open(int clientWidth, int clientHeight, const TextureLimits& limits) {
  // A window class name can be registered once per process, so later calls to Open reuse the first
  // result.
  static const bool registered = [] {
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = L"RendererTest";
    return RegisterClassW(&windowClass) != 0;
  }();
  ASSERT_TRUE(registered);
  set_texture_limits(limits);
  mWindow = CreateWindowExW(0, L"RendererTest", L"renderer", WS_POPUP, 0, 0, clientWidth, clientHeight, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(mWindow, nullptr);
  mApp = std::make_unique<LarkAppBase>();
  mApp->mWidth = 800;
  mApp->mHeight = 600;
  auto d3d = std::make_unique<D3DInterface>(mApp.get());
  // Taken before the move below empties d3d.
  mD3D = d3d.get();
  mApp->SetRenderer(std::move(d3d));
  ASSERT_TRUE(mD3D->Init(mWindow, true));
}

void RendererTest::TearDown() {
  // The app goes before the window, as its renderer was set up on it.
  mApp.reset();
  if (mWindow != nullptr) DestroyWindow(mWindow);
  set_texture_limits(TextureLimits());
}

std::vector<std::uint32_t> RendererTest::ReadTarget(int& width, int& height) {
  IDirect3DDevice9* device = mD3D->GetDevice()->d3d_device();
  IDirect3DSurface9* target = nullptr;
  EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
  D3DSURFACE_DESC desc;
  target->GetDesc(&desc);
  // A render target cannot normally be locked, so it is copied to a system-memory surface, which
  // must match it in size and format.
  IDirect3DSurface9* copy = nullptr;
  EXPECT_EQ(
      device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
      D3D_OK);
  EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
  width = static_cast<int>(desc.Width);
  height = static_cast<int>(desc.Height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  D3DLOCKED_RECT locked;
  EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < height; ++y) {
    // Pitch counts bytes and may exceed width * 4, so the row is found in bytes before the cast;
    // the result is packed without that padding.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                             static_cast<std::ptrdiff_t>(y) * locked.Pitch);
    std::copy_n(row, width, pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
  }
  copy->UnlockRect();
  copy->Release();
  target->Release();
  return pixels;
}

}  // namespace Lark::test
