/*
 * Takes the fixture's device through loss, refused resets, a successful reset and drawing again,
 * then checks what the adapter reports about modes, capabilities and formats. The order in the
 * first test matters: Reset succeeds only once the default-pool texture and the back buffer
 * reference are released. The second test only queries the adapter and draws nothing.
 */
#include "platform/d3d9/device_fixture.h"

namespace nurax::platform::test {
namespace {

TEST_F(DeviceTest, ALostDeviceAsksForAResetAndThenDrawsAgain) {
  IDirect3DTexture9* video = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video, nullptr),
            D3D_OK);
  IDirect3DTexture9* managed = make_texture(1, 1, {0xFF00FF00});
  // Set away from the default, so that reading D3DBLEND_ONE after the reset shows the state was
  // put back.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);

  // With 2, the first Present and the query after it report the device as lost; after the second
  // Present the query answers that it can be reset.
  device_->SimulateLostDevice(2);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  // Drawing on a lost device goes on quietly.
  device_->BeginScene();
  draw_quad(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferWidth = screen_width;
  parameters.BackBufferHeight = screen_height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.hDeviceWindow = window_;
  parameters.Windowed = TRUE;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  // A default-pool texture still held, or the back buffer, stops the reset.
  testing::internal::CaptureStderr();
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  // With the texture gone, only the back buffer reference taken next can make the second Reset
  // fail.
  video->Release();
  IDirect3DSurface9* back_buffer = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer);
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  // Ends the capture begun above; the text is dropped, since only the return codes are checked.
  testing::internal::GetCapturedStderr();
  back_buffer->Release();
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);

  // Every state is back at its default; managed textures survive.
  DWORD blend = 0;
  device_->GetRenderState(D3DRS_SRCBLEND, &blend);
  EXPECT_EQ(blend, static_cast<DWORD>(D3DBLEND_ONE));
  // The reset dropped the render states, so they are set again before the quad is drawn.
  set_drawing_defaults();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  device_->SetTexture(0, managed);
  draw_quad(0, 0, 4, 4, 0xFFFFFFFF);
  device_->SetTexture(0, nullptr);
  device_->EndScene();
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The clear is black and the quad's vertices are white, so green can only come from the managed
  // texture made before the loss.
  EXPECT_EQ(pixel(1, 1), 0xFF00FF00u);
  managed->Release();
}

TEST_F(DeviceTest, TheAdapterOffersWhatTheModeSelectionNeeds) {
  EXPECT_EQ(direct3d_->GetAdapterCount(), 1u);
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(direct3d_->GetAdapterDisplayMode(0, &desktop), D3D_OK);
  EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
  EXPECT_GT(desktop.Width, 0u);
  // Stays false when the mode list is empty or lacks 800x600, so either fails the test.
  bool found = false;
  for (UINT i = 0; i < direct3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8); ++i) {
    D3DDISPLAYMODE mode;
    direct3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode);
    found = found || (mode.Width == 800 && mode.Height == 600);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(direct3d_->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
  D3DCAPS9 caps;
  EXPECT_EQ(direct3d_->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
  ASSERT_EQ(direct3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                         D3DFMT_A8R8G8B8),
            D3D_OK);
  EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
            D3DERR_NOTAVAILABLE);
  EXPECT_STREQ(DXGetErrorString(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
}

}  // namespace
}  // namespace nurax::platform::test
