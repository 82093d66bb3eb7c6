/*
 * Looks up how a Direct3D pixel format is stored and transferred in OpenGL, with flags for alpha,
 * drawing and depth. The lookup touches no shared state and makes no OpenGL call. A format outside
 * the switch returns the default entry, whose zero bytes per pixel callers take as unsupported.
 */
#include "platform/d3d9/formats.h"

#include <epoxy/gl.h>

namespace nurax::platform {

GlFormat gl_format_of(D3DFORMAT format) {
  GlFormat f;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      // The reversed packed type reads a pixel as one 32-bit number with blue lowest: 0xFF804020
      // is alpha FF, red 80, green 40, blue 20.
      f = {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {}, true, true, false};
      break;
    case D3DFMT_X8R8G8B8:
      // The storage has an alpha channel, but the swizzle makes it sample as 1, whatever the
      // unused byte holds.
      f = {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {0, 0, 0, GL_ONE}, false, true, false};
      break;
    case D3DFMT_R8G8B8:
      f = {3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {}, false, false, false};
      break;
    case D3DFMT_R5G6B5:
      f = {2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {}, false, true, false};
      break;
    case D3DFMT_A1R5G5B5:
      f = {2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {}, true, false, false};
      break;
    case D3DFMT_X1R5G5B5:
      f = {2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {0, 0, 0, GL_ONE}, false, false, false};
      break;
    case D3DFMT_A4R4G4B4:
      f = {2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {}, true, false, false};
      break;
    case D3DFMT_X4R4G4B4:
      f = {2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {0, 0, 0, GL_ONE}, false, false, false};
      break;
    case D3DFMT_A8:
      // Direct3D samples an alpha-only texture as black with that alpha.
      f = {1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, true, false, false};
      break;
    case D3DFMT_L8:
      f = {1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false, false};
      break;
    case D3DFMT_A8L8:
      f = {2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, true, false, false};
      break;
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
      f = {2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {}, false, false, true};
      break;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      // All four get 24 bits of depth and 8 of stencil, so D32 keeps less depth precision than its
      // name says.
      f = {4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {}, false, false, true};
      break;
    default:
      break;
  }
  return f;
}

}  // namespace nurax::platform
