// Where the parts of a vertex lie, from its flexible vertex format.
#pragma once

#include "platform/d3d9/d3d9_types.h"

namespace nurax::platform {

struct VertexLayout {
  bool valid = false;
  bool pretransformed = false;  // D3DFVF_XYZRHW: screen position and 1/w
  UINT stride = 0;
  int diffuse = -1;  // byte offsets, -1 when absent
  int specular = -1;
  int texcoords[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int texcoord_size[8] = {};  // floats per set
  UINT texcoord_count = 0;
};

// Only XYZ and XYZRHW positions (no blend weights) are supported.
VertexLayout vertex_layout_of(DWORD fvf);

// Vertices of a primitive count.
UINT vertex_count(D3DPRIMITIVETYPE type, UINT primitives);

}  // namespace nurax::platform
