// The device's state: what the program set, as it reads it back and as the
// renderer draws with it.
#pragma once

#include <array>
#include <map>

#include "platform/d3d9/device.h"

namespace nurax::platform {

inline constexpr DWORD stages = 8;

struct IDirect3DDevice9::State {
  std::array<DWORD, 256> render{};
  std::array<std::array<DWORD, 33>, stages> stage{};
  std::array<std::array<DWORD, 14>, stages> sampler{};
  std::array<IDirect3DBaseTexture9*, stages> textures{};  // one reference each
  IDirect3DVertexBuffer9* stream = nullptr;               // one reference
  UINT stream_offset = 0;
  UINT stream_stride = 0;
  DWORD fvf = 0;
  D3DMATRIX world;
  D3DMATRIX view;
  D3DMATRIX projection;
  std::array<D3DMATRIX, stages> texture_matrix{};
  D3DVIEWPORT9 viewport;
  RECT scissor;
  IDirect3DSurface9* render_target = nullptr;  // one reference
  IDirect3DSurface9* depth = nullptr;          // one reference, or none
  std::map<UINT, std::array<PALETTEENTRY, 256>> palettes;
  UINT current_palette = 0;
};

D3DMATRIX identity_matrix();

}  // namespace nurax::platform
