// The device's state: what the program set, as it reads it back and as the
// renderer draws with it.
#pragma once

#include <array>
#include <map>

#include "platform/d3d9/device.h"
#include "platform/d3d9/vertex_layout.h"

namespace nurax::platform {

inline constexpr DWORD stages = 8;

// The states a draw depends on, held without gaps between members, so that
// two sets compare (and a batch of draws is told apart) byte by byte.
struct DrawInputs {
  std::array<IDirect3DBaseTexture9*, stages> textures{};  // one reference each
  IDirect3DSurface9* render_target = nullptr;             // one reference
  IDirect3DSurface9* depth = nullptr;                     // one reference, or none
  std::array<DWORD, 256> render{};
  std::array<std::array<DWORD, 33>, stages> stage{};
  std::array<std::array<DWORD, 14>, stages> sampler{};
  D3DMATRIX world;
  D3DMATRIX view;
  D3DMATRIX projection;
  std::array<D3DMATRIX, stages> texture_matrix{};
  D3DVIEWPORT9 viewport;
  RECT scissor;
};
static_assert(sizeof(DrawInputs) == sizeof(DrawInputs::textures) + 2 * sizeof(IDirect3DSurface9*) +
                                        sizeof(DrawInputs::render) + sizeof(DrawInputs::stage) +
                                        sizeof(DrawInputs::sampler) + 3 * sizeof(D3DMATRIX) +
                                        sizeof(DrawInputs::texture_matrix) + sizeof(D3DVIEWPORT9) + sizeof(RECT),
              "no padding: a byte comparison sees only the states");

struct IDirect3DDevice9::State : DrawInputs {
  // Raised by every call that may change the draw inputs: equal versions of
  // one State mean equal inputs, without comparing them.
  std::uint64_t version = 0;
  IDirect3DVertexBuffer9* stream = nullptr;  // one reference
  UINT stream_offset = 0;
  UINT stream_stride = 0;
  DWORD fvf = 0;
  VertexLayout layout;  // of fvf
  std::map<UINT, std::array<PALETTEENTRY, 256>> palettes;
  UINT current_palette = 0;
};

D3DMATRIX identity_matrix();

}  // namespace nurax::platform
