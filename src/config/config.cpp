/*
 * Keeps settings as text in a map from element path to a list of attributes, and moves them
 * between that map and XML files. load fills the map through the parser and read_xml; get and set
 * reach an entry through find; save turns the map back into XML and puts it in place of the old
 * file. load and save share a guard per host path that records how the last read went, so a save
 * knows whether the old file must be kept first. Registered values are loaded separately, by
 * load_values.
 */
#include "config/config.h"

#include <algorithm>

#include "config/config_value.h"
#include "config/xml_entities.h"
#include "config/xml_parser.h"
#include "foundation/files/save_notice.h"
#include "foundation/log/log.h"
#include "foundation/text.h"
#include "pak/pak_functions.h"
#include "pak/replace_file.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "platform/whole_file.h"

namespace nurax::lark {

namespace {

const LogChannel config_error_log("config", log_error_flag, 0);
const LogChannel config_warning_log("config", log_warning_flag, 0);

// The elements as a tree, so that a path of several elements is written as
// nested elements.
struct ElementNode {
  // Null for an element that is just a step on the way to deeper ones: with "a/b" alone in the
  // store, "a" is written without attributes.
  const Config::Entries* entries = nullptr;
  // Sorted by name, so a saved file lists sibling elements alphabetically, not in the order they
  // were read.
  std::map<std::string, ElementNode> children;
};

// Writes one element and, by recursion, what lies below it. Attributes go one to a line, two
// spaces deeper than their element. The recursion is as deep as the longest path, which to_xml
// limits beforehand.
void WriteNode(std::string& out, const std::string& name, const ElementNode& node, std::size_t depth) {
  const std::string indent(2 * depth, ' ');
  out += indent + "<" + name;
  if (node.entries != nullptr) {
    for (const Config::Entry& entry : *node.entries) {
      out += "\r\n" + indent + "  " + entry.first + "=\"" + Lark::EncodeXmlEntities(entry.second.text()) + "\"";
    }
  }
  if (node.children.empty()) {
    out += "/>\r\n";
    return;
  }
  out += ">\r\n";
  for (const auto& [child_name, child] : node.children) WriteNode(out, child_name, child, depth + 1);
  out += indent + "</" + name + ">\r\n";
}

// A file read without a byte-order mark gives one character per byte; those
// bytes are the stored text, whatever encoding they were written in.
std::string Narrow(const std::wstring& text, bool bytes) {
  if (!bytes) return to_narrow(text);
  std::string out(text.size(), '\0');
  // The cast keeps the low byte, so a character 0xE0 becomes the byte 0xE0 again, with no code
  // page involved.
  std::transform(text.begin(), text.end(), out.begin(),
                 [](wchar_t c) { return static_cast<char>(static_cast<unsigned char>(c)); });
  return out;
}

// Logged; a refusal of the game's folders joins the player's notice, since
// the user configuration holds their settings: a file not replaced (not
// read whole, and no copy of it made) as the file that stands in the way.
// Takes the failing step's error before the log can change it.
bool not_saved(const std::string& file_name, const std::string& error, bool not_replaced = false) {
  const std::uint32_t code = platform::last_error();
  config_error_log.message() << "cannot save configuration file '" << file_name << "': " << error;
  const std::string path = platform::host_path(file_name);
  static_cast<void>(not_replaced ? save_notice().note_not_replaced(path, code, SavedData::settings)
                                 : save_notice().note(path, code, SavedData::settings));
  // The fixed false lets save return this call directly.
  return false;
}

}  // namespace

Config& Config::application() {
  // A function-local static is built when control first reaches it, so a caller running during
  // static initialisation still gets a finished store.
  static Config store;
  return store;
}

Config& Config::user() {
  static Config store;
  return store;
}

// The store keeps a bare pointer and does not delete it. A value must unregister before it is
// destroyed, or load_values would call through a dead pointer.
void Config::register_value(BasicConfigValue* value) { mValues.push_back(value); }

void Config::unregister_value(BasicConfigValue* value) {
  mValues.erase(std::remove(mValues.begin(), mValues.end(), value), mValues.end());
}

bool Config::load_values() {
  bool added = false;
  // A value's load must not register or unregister values, since changing mValues would invalidate
  // this loop. An added default does not end the loop; the remaining values are loaded too.
  for (BasicConfigValue* value : mValues) {
    if (value->load()) added = true;
  }
  return added;
}

void Config::split_key(const std::string& key, std::string& path, std::string& name) {
  const std::size_t at = key.rfind('@');
  if (at == std::string::npos) {
    path = name = key;
    return;
  }
  name = key.substr(at + 1);
  // "app/@dt" has its '@' at 4, so the name is "dt" and the path the first 3 characters, "app".
  // For "@dt" the path is empty, and to_xml leaves such an element out.
  path = key.substr(0, at > 0 ? at - 1 : 0);
}

// The key must not be null, as it becomes a std::string. The pointer returned points into the
// element's vector: an add to the same element may move the entries, and load discards them.
const ConfigAttribute* Config::find(const char* key) const {
  std::string path;
  std::string name;
  split_key(key, path, name);
  const auto element = mElements.find(path);
  if (element == mElements.end()) return nullptr;
  for (const Entry& entry : element->second) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

ConfigAttribute* Config::find(const char* key) {
  // Dropping const is allowed because this overload runs on a store that is not const.
  return const_cast<ConfigAttribute*>(static_cast<const Config&>(*this).find(key));
}

// The default covers a missing key alone. A stored text other than "true" or "1" reads as false
// even when the default is true, and raises nothing, unlike the numeric forms.
template <>
bool Config::get<bool>(const char* key, const bool& default_value) const {
  const ConfigAttribute* found = find(key);
  return found != nullptr ? static_cast<bool>(*found) : default_value;
}

template <>
int Config::get<int>(const char* key, const int& default_value) const {
  const ConfigAttribute* found = find(key);
  return found != nullptr ? static_cast<int>(*found) : default_value;
}

template <>
unsigned int Config::get<unsigned int>(const char* key, const unsigned int& default_value) const {
  const ConfigAttribute* found = find(key);
  return found != nullptr ? static_cast<unsigned int>(*found) : default_value;
}

template <>
float Config::get<float>(const char* key, const float& default_value) const {
  const ConfigAttribute* found = find(key);
  return found != nullptr ? static_cast<float>(*found) : default_value;
}

template <>
std::string Config::get<std::string>(const char* key, const std::string& default_value) const {
  const ConfigAttribute* found = find(key);
  return found != nullptr ? found->text() : default_value;
}

std::string Config::get_string(const char* key) const { return get<std::string>(key, std::string()); }

namespace {

// The assignment to a ConfigAttribute picks the text form by T: a float 0.1 becomes "0.100000001".
// With duplicate entries the first changes, which is also the one find returns.
template <class T>
void SetValue(Config& config, const char* key, const T& value) {
  ConfigAttribute text;
  text = value;
  if (ConfigAttribute* found = config.find(key)) {
    *found = text.text();
  } else {
    config.add(key, text.text());
  }
}

}  // namespace

template <>
void Config::set<bool>(const char* key, const bool& value) {
  // An existing entry takes the short form; both forms read back.
  if (ConfigAttribute* found = find(key)) {
    *found = value ? "1" : "0";
  } else {
    add(key, value ? "true" : "false");
  }
}

template <>
void Config::set<int>(const char* key, const int& value) {
  SetValue(*this, key, value);
}

template <>
void Config::set<unsigned int>(const char* key, const unsigned int& value) {
  SetValue(*this, key, value);
}

template <>
void Config::set<float>(const char* key, const float& value) {
  SetValue(*this, key, value);
}

template <>
void Config::set<std::string>(const char* key, const std::string& value) {
  SetValue(*this, key, value);
}

// Creates the element if the path is new. A second entry of the same name stays hidden from find
// behind the first, but is still written by to_xml.
void Config::add(const std::string& key, const std::string& text) {
  std::string path;
  std::string name;
  split_key(key, path, name);
  mElements[path].emplace_back(std::move(name), ConfigAttribute(text));
}

bool Config::load(const std::string& file_name) {
  // Emptied before the file is opened, so a missing or unreadable file leaves an empty store, not
  // the previous settings.
  mElements.clear();
  const std::string host = platform::host_path(file_name);
  platform::StoredFileGuard& guard = mGuards[host];
  // Forgets the result of an earlier load of the same file. A missing file keeps this mark, having
  // nothing to preserve.
  guard.set(platform::StoredFileGuard::Found::whole);
  platform::remove_stale_temporary_files(host);
  Lark::XMLParser parser;
  Lark::PakInterface* pak = Lark::GetPakInterface();
  if (pak != nullptr && pak->IsInPak(file_name.c_str())) {
    if (!parser.OpenFile(file_name)) return false;
  } else {
    // Read here, so that a file that exists but cannot be read is told from
    // a missing one and is not replaced by the next save.
    std::string bytes;
    std::string error;
    switch (
        platform::read_whole_file(host, Lark::max_xml_file_size, bytes, error, platform::FileSteps::or_host(mSteps))) {
      case platform::WholeFile::absent:
        return false;
      case platform::WholeFile::failed:
        guard.set(platform::StoredFileGuard::Found::unreadable);
        config_error_log.message() << "cannot load configuration file: " << error;
        return false;
      case platform::WholeFile::done:
        break;
    }
    if (!parser.OpenBytes(file_name, std::move(bytes))) return false;
  }
  read_xml(parser);
  // Entries read before the error stay and load still returns true; the mark is what tells the
  // next save that the file on disk holds more than the store.
  if (parser.mHasFailed) guard.set(platform::StoredFileGuard::Found::damaged);
  if (parser.mOverLimit) {
    mElements.clear();
    config_error_log.message() << "configuration file '" << file_name
                               << "' is refused: " << to_narrow(parser.mErrorText);
    return false;
  }
  return true;
}

// Adds to the store without emptying it, so elements repeated under one path share a single entry
// list.
void Config::read_xml(Lark::XMLParser& parser) {
  const bool bytes = parser.GetEncoding() == Lark::XMLParser::Encoding::single_byte;
  Lark::XMLElement element;
  // A parse error ends the reading; what was read before it stays.
  while (parser.NextElement(&element)) {
    // An element without attributes leaves no trace in the store and is therefore not written back
    // by save.
    if (element.mType != Lark::XMLElement::TYPE_START || element.mAttributes.empty()) continue;
    std::wstring path = element.mSection + L"/" + element.mValue;
    // Drops everything through the first slash: section "root" and value "app" give "root/app" and
    // then "app". An empty section gives "/root" and then "root". The slash was just put in, so
    // find succeeds.
    path.erase(0, path.find(L'/') + 1);
    Entries& entries = mElements[Narrow(path, bytes)];
    for (const auto& [name, value] : element.mAttributes) {
      entries.emplace_back(Narrow(name, bytes), ConfigAttribute(Narrow(value, bytes)));
    }
  }
}

std::string Config::to_xml() const {
  ElementNode root;
  for (const auto& [path, entries] : mElements) {
    // Written below "<root>", a path may hold one element fewer than a file
    // may nest; the writer's recursion stays as shallow.
    const auto names = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
    // An empty path, a slash at either end or a double slash would produce an element with no
    // name.
    const bool valid = !path.empty() && path.front() != '/' && path.back() != '/' &&
                       path.find("//") == std::string::npos && names < static_cast<std::size_t>(Lark::max_xml_depth);
    if (!valid) {
      config_warning_log.message() << "element path '" << path << "' cannot be written; its " << entries.size()
                                   << " values are left out";
      continue;
    }
    ElementNode* node = &root;
    // For "app/video" the first pass takes "app" (0 to 3), the second "video" (4 to 9), and begin
    // becomes 10, past the size of 9. Paths with the same start share their nodes.
    for (std::size_t begin = 0; begin <= path.size();) {
      std::size_t end = path.find('/', begin);
      if (end == std::string::npos) end = path.size();
      node = &node->children[path.substr(begin, end - begin)];
      begin = end + 1;
    }
    // Points into mElements, which must stay unchanged until the text is written.
    node->entries = &entries;
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n";
  // The root tag is written by hand, so its children start at depth 1; read_xml drops the root's
  // name again.
  for (const auto& [name, child] : root.children) WriteNode(out, name, child, 1);
  out += "</root>\r\n";
  return out;
}

bool Config::save(const std::string& file_name) const {
  std::string error;
  std::string kept;
  // Must come before the replacement, while the old file still exists. Looking up a file that was
  // not loaded creates a default guard, which is why mGuards is mutable.
  if (!mGuards[platform::host_path(file_name)].before_save(file_name, error, kept, mSteps)) {
    return not_saved(file_name, error, true);
  }
  if (!kept.empty()) {
    config_warning_log.message() << "configuration file '" << file_name << "' was not read whole; it is kept as '"
                                 << kept << "'";
  }
  if (Lark::ReplaceFileContents(file_name, to_xml(), error, mSteps)) return true;
  return not_saved(file_name, error);
}

}  // namespace nurax::lark
