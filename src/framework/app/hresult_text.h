// The name of a Direct3D result code for logs and messages.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace Lark {

// "D3DERR_INVALIDCALL" and the like; "Unknown" for a code without a name.
std::string HResultToString(nurax::platform::HRESULT result);

}  // namespace Lark
