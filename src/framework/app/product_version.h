// The version of this build, which demo files carry and crash reports name:
// this platform has no version resources to read it from.
#pragma once

namespace Lark {

inline constexpr const char* app_product_version = "1.0.0.0";

}  // namespace Lark
