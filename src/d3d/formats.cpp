/*
 * Answers three questions about a Direct3D format: its name for the logs, its bytes per pixel, and
 * the matching pixel format of the raster library. Each answer comes from its own table or switch,
 * so a format added to one is not known to the others. They also differ on an unknown format:
 * format_name writes the number, n_bytes raises, and to_pel_fmt_id returns pel_fmt_none.
 */
#include "d3d/formats.h"

#include <cstdio>
#include <iterator>

#include "foundation/exception.h"
#include "g/pixel_types.h"

namespace nurax::g::d3d {

using namespace platform;

namespace {

struct FormatName {
  D3DFORMAT format;
  const char* name;
};

// Builds the enumerator and its text from one token, so the two can't drift apart. A8, P8 and L8
// are written out in full because their names end with a blank.
#define NURAX_FORMAT(f) \
  { D3DFMT_##f, "D3DFMT_" #f }
// The 60 formats of Direct3D 9 (without the 9Ex additions).
constexpr FormatName format_names[] = {
    NURAX_FORMAT(UNKNOWN),      NURAX_FORMAT(R8G8B8),        NURAX_FORMAT(A8R8G8B8),      NURAX_FORMAT(X8R8G8B8),
    NURAX_FORMAT(R5G6B5),       NURAX_FORMAT(X1R5G5B5),      NURAX_FORMAT(A1R5G5B5),      NURAX_FORMAT(A4R4G4B4),
    NURAX_FORMAT(R3G3B2),       {D3DFMT_A8, "D3DFMT_A8 "},   NURAX_FORMAT(A8R3G3B2),      NURAX_FORMAT(X4R4G4B4),
    NURAX_FORMAT(A2B10G10R10),  NURAX_FORMAT(A8B8G8R8),      NURAX_FORMAT(X8B8G8R8),      NURAX_FORMAT(G16R16),
    NURAX_FORMAT(A2R10G10B10),  NURAX_FORMAT(A16B16G16R16),  NURAX_FORMAT(A8P8),          {D3DFMT_P8, "D3DFMT_P8 "},
    {D3DFMT_L8, "D3DFMT_L8 "},  NURAX_FORMAT(A8L8),          NURAX_FORMAT(A4L4),          NURAX_FORMAT(V8U8),
    NURAX_FORMAT(L6V5U5),       NURAX_FORMAT(X8L8V8U8),      NURAX_FORMAT(Q8W8V8U8),      NURAX_FORMAT(V16U16),
    NURAX_FORMAT(A2W10V10U10),  NURAX_FORMAT(UYVY),          NURAX_FORMAT(R8G8_B8G8),     NURAX_FORMAT(YUY2),
    NURAX_FORMAT(G8R8_G8B8),    NURAX_FORMAT(DXT1),          NURAX_FORMAT(DXT2),          NURAX_FORMAT(DXT3),
    NURAX_FORMAT(DXT4),         NURAX_FORMAT(DXT5),          NURAX_FORMAT(D16_LOCKABLE),  NURAX_FORMAT(D32),
    NURAX_FORMAT(D15S1),        NURAX_FORMAT(D24S8),         NURAX_FORMAT(D24X8),         NURAX_FORMAT(D24X4S4),
    NURAX_FORMAT(D16),          NURAX_FORMAT(D32F_LOCKABLE), NURAX_FORMAT(D24FS8),        NURAX_FORMAT(L16),
    NURAX_FORMAT(VERTEXDATA),   NURAX_FORMAT(INDEX16),       NURAX_FORMAT(INDEX32),       NURAX_FORMAT(Q16W16V16U16),
    NURAX_FORMAT(MULTI2_ARGB8), NURAX_FORMAT(R16F),          NURAX_FORMAT(G16R16F),       NURAX_FORMAT(A16B16G16R16F),
    NURAX_FORMAT(R32F),         NURAX_FORMAT(G32R32F),       NURAX_FORMAT(A32B32G32R32F), NURAX_FORMAT(CxV8U8),
};
#undef NURAX_FORMAT
// Stops the build when an entry is added or lost without this count being changed.
static_assert(std::size(format_names) == 60);

}  // namespace

// A listed name is a literal and stays valid for good, but a number lives in the thread's buffer
// and is overwritten by the next unlisted format. A caller who keeps the result must copy it.
const char* format_name(D3DFORMAT format) {
  for (const FormatName& entry : format_names) {
    if (entry.format == format) return entry.name;
  }
  // One buffer per thread: the log may be written from any thread.
  thread_local char number[16];
  // The largest 32-bit value, 4294967295, has 10 digits and fits in the 16 bytes with its closing
  // zero.
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(format));
  return number;
}

std::uint32_t n_bytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
      return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    // DXT2 to DXT5 store 16 bytes for each block of 4 by 4 pixels, exactly one per pixel. DXT1
    // stores 8, so a size worked out from this value is twice what its blocks take.
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return 1;
    // Some formats that have a name end up here, such as R16F and UYVY, so a name in the log
    // doesn't mean that a width is known.
    default:
      NURAX_THROW(Exception, "d3d::n_bytes(unknown format)");
  }
}

PelFmtId to_pel_fmt_id(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
      return Rgb888::id;
    case D3DFMT_X8R8G8B8:
      return Rgbx8888::id;
    case D3DFMT_A8R8G8B8:
      return Rgba8888::id;
    case D3DFMT_R5G6B5:
      return Rgb565::id;
    case D3DFMT_X1R5G5B5:
      return Rgbx5551::id;
    case D3DFMT_A1R5G5B5:
    // DXT1 has at most one bit of alpha, which the 5551 format can hold; the other block formats
    // carry more and map to 8888 below.
    case D3DFMT_DXT1:
      return Rgba5551::id;
    case D3DFMT_X4R4G4B4:
      return Rgbx4444::id;
    case D3DFMT_A4R4G4B4:
      return Rgba4444::id;
    case D3DFMT_P8:
      return pel_fmt_index8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return Rgba8888::id;
    // A known width doesn't imply an id: R3G3B2 counts one byte in n_bytes but has no counterpart
    // here.
    default:
      return pel_fmt_none;
  }
}

}  // namespace nurax::g::d3d
