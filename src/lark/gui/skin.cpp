/*
 * Builds a skin from its files and answers lookups by path. Layout values sit in a flat map keyed
 * by the full attribute path, while texts stay in a document that is edited in memory. A value
 * found by value_exist is registered as a property, and properties are consulted before the map.
 * Text reads go through find_text, which tells a missing text from an empty one. The main and
 * common skins are each held by a function-local static; skin() and common_skin() lend plain
 * pointers that end when that skin is replaced or destroyed.
 */
#include "lark/gui/skin.h"

#include <locale>

#include "config/config_value.h"
#include "config/number_text.h"
#include "config/properties.h"
#include "config/xml_parser.h"
#include "foundation/exception.h"
#include "foundation/profile/profile.h"
#include "foundation/text.h"
#include "framework/resource/resource_manager.h"
#include "lark/gui/skin_settings.h"
#include "lark/lark_property_holder.h"

namespace nurax::lark {

namespace {

// Developers see a missing text created in the text document, so that they
// can find and fill it in.
const ConfigValueReadOnly<bool> create_path_in_language_xml("debug/@create_path_in_language_xml", false);

// A path splits at its last "/@" into node and attribute name.
bool split_attribute_path(const std::string& path, std::string& node, std::string& name) {
  // "menu/main/@position" gives "menu/main" and "position". Without "/@" both outputs stay
  // untouched, and the caller treats the path as an element.
  const std::size_t at = path.rfind("/@");
  if (at == std::string::npos) return false;
  node = path.substr(0, at);
  name = path.substr(at + 2);
  return true;
}

// Spaces are judged by the global locale in force at the call. A text of spaces only becomes
// empty, as the first loop then runs up to end.
std::wstring trimmed(const std::wstring& text) {
  const std::locale locale;
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(text[begin], locale)) ++begin;
  while (end > begin && std::isspace(text[end - 1], locale)) --end;
  return text.substr(begin, end - begin);
}

std::unique_ptr<Skin>& main_skin() {
  static std::unique_ptr<Skin> current;
  return current;
}

std::unique_ptr<Skin>& the_common_skin() {
  static std::unique_ptr<Skin> current;
  return current;
}

}  // namespace

Skin::Skin(Kind kind, Lark::ResourceManager* resources, const std::string& skin_file, const std::string& localization,
           const std::string& text_file)
    : common_(kind == Kind::common), skin_file_(skin_file), localization_(localization), resources_(resources) {
  if (!common_ && resources_ != nullptr) {
    // Results are not examined: the manager keeps a missing list as its
    // error text, which the group load clears before loading.
    static_cast<void>(resources_->ParseResourcesFile(resources_file()));
    // A localized list named in the settings wins; otherwise its name is derived from the main
    // list and the localization.
    const std::string& localized = localized_resources_file();
    static_cast<void>(resources_->ParseResourcesFile(
        localized.empty() ? derived_localized_resources_file(resources_file(), localization_) : localized));
  }
  if (!skin_file.empty()) {
    Lark::XMLParser parser;
    if (parser.OpenFile(skin_file)) {
      Lark::XMLElement item;
      while (parser.NextElement(&item)) {
        if (item.mType != Lark::XMLElement::TYPE_START) continue;
        // Section "menu" and value "main" make the prefix "menu/main/@", the same key form lookup
        // builds. When an element path repeats, the later attribute value overwrites the earlier
        // one.
        const std::string prefix = to_narrow(item.mSection) + "/" + to_narrow(item.mValue) + "/@";
        for (const auto& [name, value] : item.mAttributes) values_[prefix + to_narrow(name)] = value;
      }
    }
  }
  if (!common_ && !text_file.empty()) {
    text_file_ = text_file;
    texts_.load(text_file);
  }
}

Skin::~Skin() = default;

std::string Skin::lookup(const std::string& node, const std::string& name, const std::string& default_value) const {
  const auto found = values_.find(node + "/@" + name);
  // A stored empty value is returned as empty; the default serves only a missing key.
  return found == values_.end() ? default_value : to_narrow(found->second);
}

bool Skin::value_exist(const std::string& attribute_path) {
  ProfileScope scope("Skin::value_exist()");
  const std::size_t at = attribute_path.rfind('@');
  if (at == std::string::npos) {
    throw_runtime_error(NURAX_HERE, "Invalid path at attempt to check up existence of attribute");
  }
  // The '/' before the '@' belongs to neither part.
  const std::string node = attribute_path.substr(0, at == 0 ? 0 : at - 1);
  const std::string name = attribute_path.substr(at + 1);
  move_property(node, name, common_);
  // A property is enough for a yes, even when the skin file has no such value.
  if (const properties::PropertyManager* manager = property_manager(common_)) {
    const properties::Properties* properties = manager->find_properties(node);
    if (properties && properties->property(name)) return true;
  }
  if (!values_.contains(attribute_path)) return false;
  LarkPropertyHolder holder(node, common_);
  // The result is dropped: the read is made for its side effect of registering the skin's text as
  // the property.
  holder.value(name, lookup(node, name, std::string()));
  return true;
}

bool Skin::attribute_exist(const std::string& node, const std::string& name) { return value_exist(node + "/@" + name); }

bool Skin::value_if_exists(const std::string& node, const std::string& name, std::string& out) {
  // The check comes first because an existing value may itself be empty, which the returned text
  // alone could not tell from a missing one.
  if (!attribute_exist(node, name)) return false;
  out = value(node, name, std::string());
  return true;
}

bool Skin::find_text(const std::string& path, std::wstring& out) const {
  std::string node;
  std::string name;
  if (split_attribute_path(path, node, name)) return texts_.attribute(node, name, out);
  const pugi::xml_node element = texts_.node(path);
  if (!element) return false;
  out.clear();
  // Only the first character data counts; child elements are skipped and later pieces ignored. An
  // element without any still returns true with an empty text, so callers do not fall back to the
  // path.
  for (const pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out = trimmed(to_wide(child.value()));
      break;
    }
  }
  return true;
}

std::wstring Skin::text(const std::string& path) {
  std::wstring found;
  if (find_text(path, found)) return found;
  if (create_path_in_language_xml.value()) {
    // The empty value makes a new attribute take its own name, so "menu/@title" then reads
    // "title", while a new element reads as empty. An empty path creates nothing and falls through
    // to the return below.
    set_text(path, std::wstring());
    if (find_text(path, found)) return found;
  }
  return to_wide(path);
}

std::wstring Skin::substituted_text(const std::string& path, const WStrMap& variables) {
  std::wstring found;
  // Looked up directly instead of through text(), so that variables are never substituted into a
  // path standing in for a missing text.
  if (find_text(path, found)) {
    variables.substitute(found);
    return found;
  }
  return text(path);
}

bool Skin::text_exists(const std::string& path) const {
  std::wstring ignored;
  return find_text(path, ignored);
}

bool Skin::text_attribute_exists(const std::string& node, const std::string& name) const {
  return text_exists(node + "/@" + name);
}

void Skin::set_text(const std::string& path, const std::wstring& value) {
  if (path.empty()) return;
  std::string node;
  std::string name;
  // For an element path the value is not used: a missing node is made, an existing one is left as
  // it is.
  if (!split_attribute_path(path, node, name)) {
    if (!texts_.node(path)) texts_.make_node(path);
    return;
  }
  std::wstring existing;
  if (!texts_.attribute(node, name, existing)) {
    // An empty attribute name, from a path ending in "/@", writes nothing.
    if (!name.empty()) texts_.set_attribute(node, name, value.empty() ? to_wide(name) : value);
    return;
  }
  // Unlike a missing attribute, an existing one given an empty value becomes empty and does not
  // take its name.
  texts_.remove_attribute(node, name);
  texts_.set_attribute(node, name, to_wide(to_narrow(value)));
}

void Skin::remove_text(const std::string& path) {
  std::string node;
  std::string name;
  if (split_attribute_path(path, node, name)) {
    remove_text_attribute(node, name);
  } else if (pugi::xml_node element = texts_.node(path)) {
    // The element goes with everything below it; a path that names no element is ignored.
    element.parent().remove_child(element);
  }
}

void Skin::remove_text_attribute(const std::string& node, const std::string& name) {
  texts_.remove_attribute(node, name);
}

unsigned read_ints(const std::string& text, unsigned n, int* out) { return parse_ints(text, out, n); }

void report_cast_error(const std::string& node, const std::string& name, const std::string& file) {
  const std::string message = "Attempt to read incorrect value of parameter '" + name + "' on a path '" + node + "'";
  throw_located<SkinValueError>(NURAX_HERE, message, file);
}

void create_skin(Lark::ResourceManager* resources) {
  auto created =
      std::make_unique<Skin>(Skin::Kind::main, resources, skin_file(), localization(), localized_skin_file());
  // After the swap, created holds the old skin and destroys it on return, so pointers taken from
  // skin() earlier must not be used any more.
  main_skin().swap(created);
}

void create_common_skin(Lark::ResourceManager* resources) {
  // No text file is passed, and the constructor would load none for a common skin anyway.
  auto created = std::make_unique<Skin>(Skin::Kind::common, resources, common_skin_file(), localization());
  the_common_skin().swap(created);
}

void destroy_skin() { main_skin().reset(); }
void destroy_common_skin() { the_common_skin().reset(); }
Skin* skin() { return main_skin().get(); }
Skin* common_skin() { return the_common_skin().get(); }

}  // namespace nurax::lark
