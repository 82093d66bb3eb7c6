// How each Direct3D pixel format is held in memory and in OpenGL.
#pragma once

#include "platform/d3d9/d3d9_types.h"

namespace nurax::platform {

struct GlFormat {
  UINT bytes_per_pixel = 0;  // 0: not supported as a texture or surface
  unsigned internal_format = 0;
  unsigned format = 0;
  unsigned type = 0;
  int swizzle[4] = {0, 0, 0, 0};  // 0 keeps the channel
  bool has_alpha = false;
  // Can be drawn into. Only fixed-point formats: the fragment programs leave
  // the clamp of their last result to OpenGL's clamp of written colours.
  bool render_target = false;
  bool depth = false;
};

GlFormat gl_format_of(D3DFORMAT format);

}  // namespace nurax::platform
