// A window of 800 x 600 with a device on it, and helpers to draw and to read
// the back buffer's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/direct3d.h"
#include "platform/window/window.h"

namespace nurax::platform::test {

// The 40-byte pre-transformed vertex (FVF 0x2C4).
struct TLVertex {
  float x, y, z, rhw;
  DWORD diffuse;
  DWORD specular;
  float u, v, u2, v2;
};
inline constexpr DWORD tl_vertex_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// The 36-byte untransformed vertex (FVF 0x2C2).
struct LVertex {
  float x, y, z;
  DWORD diffuse;
  DWORD specular;
  float u, v, u2, v2;
};
inline constexpr DWORD l_vertex_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

inline constexpr UINT screen_width = 800;
inline constexpr UINT screen_height = 600;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The pixel-exact quad covering pixels [x, x + w) x [y, y + h) with the
  // whole texture, as the renderer draws images.
  static std::vector<TLVertex> quad(float x, float y, float w, float h, D3DCOLOR color);
  void draw_quad(float x, float y, float w, float h, D3DCOLOR color);
  // Stage 0 modulates texture and diffuse colour; blending, culling and
  // alpha test as the renderer's frames start.
  void set_drawing_defaults();
  // The render target's pixels as 0xAARRGGBB, top row first.
  std::vector<std::uint32_t> pixels(IDirect3DSurface9* target = nullptr);
  std::uint32_t pixel(int x, int y) {
    return pixels()[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
  }
  // A render-target texture (null when the device refuses it), with its
  // level-0 surface in `surface`, which the caller releases.
  IDirect3DTexture9* make_render_target(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface9** surface);
  // A managed A8R8G8B8 texture of the given texels, rows top first.
  IDirect3DTexture9* make_texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                  D3DFORMAT format = D3DFMT_A8R8G8B8);

  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

// Channel of a colour: 0 blue, 1 green, 2 red, 3 alpha.
inline int channel(std::uint32_t color, int i) { return static_cast<int>((color >> (8 * i)) & 0xFF); }

}  // namespace nurax::platform::test
