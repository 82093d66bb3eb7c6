/*
 * Turns a vertex format code into byte offsets by walking the parts in their fixed order, and
 * primitive counts into vertex counts.
 */
#include "platform/d3d9/vertex_layout.h"

namespace nurax::platform {

VertexLayout vertex_layout_of(DWORD fvf) {
  VertexLayout layout;
  int offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      offset = 12;
      break;
    case D3DFVF_XYZRHW:
      layout.pretransformed = true;
      offset = 16;
      break;
    default:
      // Still has valid false, which tells the caller that the position kind is not supported.
      return layout;
  }
  // Normal and point size get no offset of their own but must be stepped over to place what
  // follows.
  if ((fvf & D3DFVF_NORMAL) != 0) offset += 12;
  if ((fvf & D3DFVF_PSIZE) != 0) offset += 4;
  if ((fvf & D3DFVF_DIFFUSE) != 0) {
    layout.diffuse = offset;
    offset += 4;
  }
  if ((fvf & D3DFVF_SPECULAR) != 0) {
    layout.specular = offset;
    offset += 4;
  }
  layout.texcoord_count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field can hold more than the 8 sets the arrays have room for.
  if (layout.texcoord_count > 8) return VertexLayout{};
  for (UINT i = 0; i < layout.texcoord_count; ++i) {
    // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
    static constexpr int sizes[4] = {2, 3, 4, 1};
    layout.texcoord_size[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
    layout.texcoords[i] = offset;
    offset += 4 * layout.texcoord_size[i];
  }
  // XYZRHW with diffuse and one set of two floats puts diffuse at 16 and the set at 20, with a
  // stride of 28.
  layout.stride = static_cast<UINT>(offset);
  layout.valid = true;
  return layout;
}

// Strips and fans share vertices: 4 triangles take 12 as a list but 6 as a strip.
UINT vertex_count(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return primitives * 2;
    case D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives + 2;
  }
  return 0;
}

}  // namespace nurax::platform
