// The property names that skins and controls share ("position", ...) and the
// type names under which the developer property editor presents properties.
// The two property manager ids are in lark/property_manager_selecter.h.
#pragma once

namespace nurax::lark {

inline constexpr const char* color_property = "color";
inline constexpr const char* position_property = "position";
inline constexpr const char* dimensions_property = "dimensions";
inline constexpr const char* offset_property = "offset";

inline constexpr const char* string_property_type = "string";
inline constexpr const char* bool_property_type = "bool";
inline constexpr const char* integer_property_type = "integer";
inline constexpr const char* float_property_type = "float";

}  // namespace nurax::lark
