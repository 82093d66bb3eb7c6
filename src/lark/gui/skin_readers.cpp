/*
 * Reads typed values for skin nodes from sources tried in a fixed order. A property on the
 * holder's own node wins outright; otherwise the skin file's text, or a default, is handed on to
 * the holder, whose answer is returned. Text, flags, colours and pairs follow this order in their
 * own methods, while the float and int readers share float_variator_.
 */
#include <climits>
#include <cmath>
#include <locale>

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "config/number_text.h"
#include "config/properties.h"
#include "foundation/profile/profile.h"
#include "foundation/text.h"
#include "lark/color_property_text.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/lark_property_holder.h"
#include "lark/property_names.h"

namespace nurax::lark {

namespace {

// The property that overrides the skin file, when the holder's node has one.
const properties::Property* overriding(const LarkPropertyHolder& holder, const std::string& name) {
  return holder.node() ? holder.node()->property(name) : nullptr;
}

// Succeeds only when the entire text is one number: "12px" and an empty text fail instead of
// giving 12 or 0.
bool whole_float(const std::string& text, float& value) { return boost::conversion::try_lexical_convert(text, value); }

// Truncation toward zero, saturated at the ends of the int range.
int truncated(float value) {
  // NaN goes first, as it fails both range tests below and casting it to int is undefined.
  if (std::isnan(value)) return 0;
  // INT_MAX has no exact float, so the limit is 2^31; the largest float below it, 2147483520,
  // still fits an int.
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::string Skin::value(const std::string& node, const std::string& name, const std::string& default_value) {
  LarkPropertyHolder holder(node, common_);
  if (const properties::Property* property = overriding(holder, name)) return property->value();
  return holder.value(name, lookup(node, name, default_value));
}

bool Skin::bool_value(const std::string& node, const std::string& name, bool default_value) {
  LarkPropertyHolder holder(node, common_);
  std::string text;
  if (const properties::Property* property = overriding(holder, name)) {
    text = property->value();
  } else {
    text = lookup(node, name, std::string());
    if (text.empty()) text = default_value ? "true" : "false";
    text = holder.value(name, text);
  }
  // Only "true", in any letter case, counts: "1" and "yes" read as false even when the default is
  // true.
  return to_lower_copy(text, std::locale()) == "true";
}

float Skin::float_variator_(const std::string& node, const std::string& name, bool has_default, float default_value) {
  ProfileScope scope("Skin::float_variator_()");
  LarkPropertyHolder holder(node, common_);
  float value = 0;
  if (const properties::Property* property = overriding(holder, name)) {
    // The override is final: when it is no number, neither the skin file nor the default is tried.
    if (!whole_float(property->value(), value)) report_cast_error(node, name);
    return value;
  }
  // A value the skin file lacks reads as empty text and fails here just as malformed text does.
  // With a default, both cases become it unreported; without one, the failure is reported with the
  // skin file's name.
  if (!whole_float(lookup(node, name, std::string()), value)) {
    if (!has_default) report_cast_error(node, name, skin_file_);
    value = default_value;
  }
  return holder.get<float>(name, value);
}

float Skin::float_value(const std::string& node, const std::string& name) {
  return float_variator_(node, name, false, 0);
}

float Skin::float_value_or(const std::string& node, const std::string& name, float default_value) {
  return float_variator_(node, name, true, default_value);
}

int Skin::int_value(const std::string& node, const std::string& name) {
  return truncated(float_variator_(node, name, false, 0));
}

int Skin::int_value_or(const std::string& node, const std::string& name, int default_value) {
  return truncated(float_variator_(node, name, true, static_cast<float>(default_value)));
}

template <class T>
T Skin::pair_value(const std::string& node, const char* name) {
  LarkPropertyHolder holder(node, common_);
  if (const properties::Property* property = overriding(holder, name)) {
    return properties::PropertyText<T>::read(property->value(), T());
  }
  T value;
  // Room for one number more than a pair, so that a count of 3 can be told from 2 and turned down;
  // the value then stays as T was constructed.
  int numbers[3];
  if (read_ints(lookup(node, name, std::string()), 3, numbers) == 2) value = T(numbers[0], numbers[1]);
  return holder.get<T>(name, value);
}

math::Point2<int> Skin::position(const std::string& node) {
  return pair_value<math::Point2<int>>(node, position_property);
}

math::Dimensions2<int> Skin::dimensions(const std::string& node) {
  return pair_value<math::Dimensions2<int>>(node, dimensions_property);
}

math::Point2<int> Skin::offset(const std::string& node) { return pair_value<math::Point2<int>>(node, offset_property); }

Lark::Color Skin::color(const std::string& node) {
  LarkPropertyHolder holder(node, common_);
  if (const properties::Property* property = overriding(holder, color_property)) {
    return properties::PropertyText<Lark::Color>::read(property->value(), Lark::Color());
  }
  Lark::Color value;
  int numbers[5];
  const unsigned count = read_ints(lookup(node, color_property, std::string()), 5, numbers);
  // The numbers 10, 20 and 30 make a colour with alpha 255; a fourth number replaces that alpha,
  // and fewer than three leave the default colour.
  if (count >= 3) value = Lark::Color(numbers[0], numbers[1], numbers[2], count >= 4 ? numbers[3] : 255);
  return holder.get<Lark::Color>(color_property, value);
}

std::string Skin::file_path(const std::string& node) { return file_path(node, StrMap()); }

std::string Skin::file_path(const std::string& node, const StrMap& variables) {
  std::string text = value(node, "path", std::string());
  variables.substitute(text);
  // The folder is empty or ends in '/', so no separator is added; an empty value gives the folder
  // alone.
  return data_folder() + text;
}

}  // namespace nurax::lark
