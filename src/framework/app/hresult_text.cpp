/*
 * Passes the result code unchanged to the platform layer's Direct3D error-name lookup.
 */
#include "framework/app/hresult_text.h"

#include "platform/d3d9/error_names.h"

namespace Lark {

std::string HResultToString(nurax::platform::HRESULT result) { return nurax::platform::DXGetErrorString(result); }

}  // namespace Lark
