/*
 * Forwards skin queries from the core and logic interfaces to lark's skins. One adapter stays
 * bound to the skin it was given, while the other asks for the main skin on every call and so
 * keeps no pointer that could go stale.
 */
#include "gui/skin_bridges.h"

#include "lark/gui/skin.h"

namespace nurax::ob::gui {

std::wstring LarkSkinLookup::text(const std::string& path) const { return skin_.text(path); }

bool LarkSkinLookup::attribute_exist(const std::string& path, const std::string& name) const {
  return skin_.attribute_exist(path, name);
}

int LarkSkinLookup::int_value(const std::string& path, const std::string& name) const {
  return skin_.int_value(path, name);
}

std::string MainSkinValues::value(const std::string& node, const std::string& attribute,
                                  const std::string& default_text) const {
  const lark::Skin* main = lark::skin();
  return main != nullptr ? main->lookup(node, attribute, default_text) : default_text;
}

// Takes no default from the caller, so without a main skin the answer is an empty string.
std::wstring MainSkinValues::text(const std::string& path) const {
  lark::Skin* main = lark::skin();
  return main != nullptr ? main->text(path) : std::wstring();
}

}  // namespace nurax::ob::gui
