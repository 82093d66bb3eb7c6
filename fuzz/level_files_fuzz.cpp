// Level files over arbitrary bytes: the flattened value map, whose list
// numbering must match the item-by-item rules it stands for; a level folder
// whose description is the input; the sub-level settings and graphics read
// from it. Whatever the bytes, nothing may crash or hang; values that do not
// convert raise.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "config/xml_parser.h"
#include "config/xml_value_map.h"
#include "core/level_descriptor.h"
#include "core/sub_level_graphics.h"
#include "core/sub_level_settings.h"
#include "foundation/log/log.h"
#include "foundation/text.h"
#include "fuzz_input_file.h"

namespace {

// The values as xml_indexed_path and xml_reset_indices give them, item by
// item.
std::map<std::string, std::string> ReferenceValues(const std::string& path) {
  std::map<std::string, std::string> values;
  Lark::XMLParser parser;
  if (!parser.OpenFile(path)) return values;
  nurax::lark::XmlIndexCounters counters;
  Lark::XMLElement item;
  while (parser.NextElement(&item)) {
    if (item.mType == Lark::XMLElement::TYPE_END) {
      nurax::lark::xml_reset_indices(nurax::to_narrow(item.mSection), counters);
      continue;
    }
    if (item.mType != Lark::XMLElement::TYPE_START || item.mAttributes.empty()) continue;
    const std::string prefix =
        nurax::lark::xml_indexed_path(nurax::to_narrow(item.mSection) + "/" + nurax::to_narrow(item.mValue), counters) +
        "/@";
    for (const auto& [name, value] : item.mAttributes) {
      const std::string key = prefix + nurax::to_narrow(name);
      values[key.substr(key.find('/') + 1)] = nurax::to_narrow(value);
    }
  }
  if (parser.mOverLimit) values.clear();
  return values;
}

template <class Read>
void Tolerate(Read&& read) {
  try {
    read();
  } catch (const std::exception&) {
    // A value that does not convert raises; that is the readers' answer.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The log stays off, as the program starts it: bad files are logged.
  static const bool quiet =
      (nurax::limit_log(nurax::log_error_flag | nurax::log_warning_flag | nurax::log_info_flag, INT_MIN + 1), true);
  static_cast<void>(quiet);
  static const nurax::fuzz::FuzzInputFolder folder;
  const std::string level = folder / "level";
  const std::string file = level + "/level_description.xml";
  if (!folder.Write("level/level_description.xml", data, size)) return 0;

  nurax::lark::XmlValueMap map;
  static_cast<void>(map.load(file.c_str()));
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : map.values()) values[key] = value.text();
  if (values != ReferenceValues(file)) __builtin_trap();

  Tolerate([&] {
    nurax::ob::core::LevelDescriptor descriptor;
    static_cast<void>(descriptor.load(level, level));
  });
  Tolerate([&] {
    nurax::ob::core::SubLevelSettings settings;
    static_cast<void>(settings.read(map));
  });
  Tolerate([&] {
    nurax::ob::core::SubLevelGraphics graphics;
    static_cast<void>(graphics.read(map, level));
  });
  return 0;
}
