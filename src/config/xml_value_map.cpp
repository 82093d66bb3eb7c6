#include "config/xml_value_map.h"

#include "config/number_text.h"
#include "config/xml_parser.h"
#include "foundation/text.h"

namespace nurax::lark {

bool XmlValueMap::load(const char* file_name) {
  values_.clear();
  loaded_ = false;
  Lark::XMLParser parser;
  if (!file_name || !parser.OpenFile(file_name)) return false;
  read_xml(parser);
  loaded_ = true;
  return true;
}

void XmlValueMap::read_xml(Lark::XMLParser& parser) {
  XmlIndexCounters counters;
  Lark::XMLElement item;
  while (parser.NextElement(&item)) {
    if (item.mType == Lark::XMLElement::TYPE_END) {
      xml_reset_indices(to_narrow(item.mSection), counters);
      continue;
    }
    if (item.mType != Lark::XMLElement::TYPE_START || item.mAttributes.empty()) continue;
    const std::string raw_path = to_narrow(item.mSection) + "/" + to_narrow(item.mValue);
    const std::string prefix = xml_indexed_path(raw_path, counters) + "/@";
    for (const auto& [name, value] : item.mAttributes) {
      const std::string key = prefix + to_narrow(name);
      const std::size_t slash = key.find('/');
      values_[key.substr(slash + 1)] = to_narrow(value);
    }
  }
}

std::string XmlValueMap::get(const char* key, const std::string& default_value) const {
  const ConfigAttribute* value = find(key);
  return value ? value->text() : default_value;
}

const ConfigAttribute* XmlValueMap::find(const char* key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string xml_indexed_path(const std::string& raw_path, XmlIndexCounters& counters) {
  if (raw_path.empty()) return raw_path;
  if (raw_path.back() == '.') ++counters[raw_path];
  std::string indexed;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = raw_path.find('/', start);
    const std::size_t name_end = end == std::string::npos ? raw_path.size() : end;
    indexed.append(raw_path, start, name_end - start);
    const auto counter = counters.find(raw_path.substr(0, name_end));
    if (counter != counters.end()) indexed += format_number5(counter->second);
    if (end == std::string::npos) return indexed;
    indexed += '/';
    start = end + 1;
  }
}

void xml_reset_indices(const std::string& closed_path, XmlIndexCounters& counters) {
  std::erase_if(counters, [&](const auto& entry) {
    const std::string& path = entry.first;
    for (std::size_t at = path.find(closed_path); at != std::string::npos; at = path.find(closed_path, at + 1)) {
      if (at + closed_path.size() < path.size()) return true;
    }
    return false;
  });
}

}  // namespace nurax::lark
