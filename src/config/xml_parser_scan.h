// The state of the tag or text the XML parser is reading. Private to the
// parser's files.
#pragma once

#include <string>

#include "config/xml_entities.h"
#include "config/xml_parser.h"

namespace Lark {

// The attribute being read is the spare entry of the item's attributes.
struct XMLParser::Scan {
  // Reads the item's first attribute into an emptied entry.
  explicit Scan(XMLElement& item) : element(item) { NextAttribute(); }
  // Reads the item's first attribute over the strings the entry has.
  struct Reusing {};
  Scan(XMLElement& item, Reusing) : element(item), reusing(true) { Take(item.mAttributes.Reused()); }

  XMLElement& element;
  // Whether each attribute is written over the strings its entry has
  // (which the tag's reader then tracks itself) instead of emptied ones.
  bool reusing = false;
  std::wstring* key = nullptr;
  std::wstring* attribute_value = nullptr;
  bool in_quote = false;
  bool got_end_quote = false;
  bool has_space = false;
  bool doing_attribute = false;
  bool in_attribute_value = false;
  // Whether an '&' went into the string: only then can its entities need
  // decoding.
  bool key_ampersand = false;
  bool attribute_ampersand = false;
  bool value_ampersand = false;

  std::int32_t& type() { return element.mType; }
  std::wstring& value() { return element.mValue; }
  void NextAttribute() { Take(reusing ? element.mAttributes.Reused() : element.mAttributes.Spare()); }
  void Take(XMLAttributes::value_type& entry) {
    key = &entry.first;
    attribute_value = &entry.second;
  }

  // Where an ordinary character goes in the state reached.
  struct Target {
    std::wstring& text;
    bool& ampersand;
  };
  Target target() {
    if (type() != XMLElement::TYPE_START || !doing_attribute) return {value(), value_ampersand};
    if (in_attribute_value) return {*attribute_value, attribute_ampersand};
    return {*key, key_ampersand};
  }
};

// Decodes and stores the attribute read so far; the next one is read into
// the entry after it. Returns the stored entry's place.
inline std::uint32_t XMLParser::StoreAttribute(Scan& scan) {
  if (scan.key_ampersand) DecodeXmlEntitiesInPlace(*scan.key);
  if (scan.attribute_ampersand) DecodeXmlEntitiesInPlace(*scan.attribute_value);
  scan.key_ampersand = false;
  scan.attribute_ampersand = false;
  const bool listed = !(scan.key->size() == 1 && (*scan.key)[0] == L'/');
  const std::uint32_t place = scan.element.mAttributes.Commit();
  if (listed) mOrder.push_back(place);
  scan.NextAttribute();
  return place;
}

}  // namespace Lark
