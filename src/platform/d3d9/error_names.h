// Result codes of the Direct3D calls and their names for the logs.
#pragma once

#include "platform/win_types.h"

namespace nurax::platform {

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// Same value as S_OK, so a lookup by value cannot tell the two apart.
inline constexpr HRESULT D3D_OK = 0;
// The failure codes have their top bit set. The literal is therefore an unsigned number too large
// for a signed 32-bit HRESULT, and the cast turns it into the negative value that FAILED looks
// for. S_FALSE is positive and so counts as success.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
// The Direct3D codes share the upper half 0x8876 and differ in the lower half: D3DERR_INVALIDCALL
// ends in 0x086C, which is 2156 in decimal.
inline constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818);
inline constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = static_cast<HRESULT>(0x88760819);
inline constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = static_cast<HRESULT>(0x8876081B);
inline constexpr HRESULT D3DERR_TOOMANYOPERATIONS = static_cast<HRESULT>(0x8876081D);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827);
inline constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866);
inline constexpr HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867);
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086A);
// The list follows no strict numeric order; this code ends in 0x017C, below its neighbours.
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017C);
inline constexpr HRESULT D3DERR_INVALIDDEVICE = static_cast<HRESULT>(0x8876086B);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086C);
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021C);

// The name of a result code ("D3DERR_INVALIDCALL"); codes without a name
// give "Unknown". The text is static.
const char* DXGetErrorString(HRESULT result);

}  // namespace nurax::platform
