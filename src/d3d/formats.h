// Direct3D pixel formats as the logs name them, their widths, and the
// raster library's pixel format of each.
#pragma once

#include <cstdint>

#include "g/pel_fmt_id.h"
#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {

// The enumerator's name ("D3DFMT_X8R8G8B8"; "D3DFMT_A8 ", "D3DFMT_P8 " and
// "D3DFMT_L8 " end with a blank). Another value is written as its decimal
// number into a buffer of the calling thread, valid until its next such call.
const char* format_name(platform::D3DFORMAT format);

// Bytes per pixel (block formats count one); raises Exception
// "d3d::n_bytes(unknown format)" for a format outside the table.
std::uint32_t n_bytes(platform::D3DFORMAT format);

// The raster library's id of a format; pel_fmt_none when it has none.
PelFmtId to_pel_fmt_id(platform::D3DFORMAT format);

}  // namespace nurax::g::d3d
