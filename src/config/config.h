// The configuration stores: settings as text, keyed by an element path, "/@"
// and an attribute name ("app/@dt"), read from and written to ".cfg.xml"
// files.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/config_attribute.h"
#include "platform/file_steps.h"
#include "platform/stored_file_guard.h"

namespace Lark {
class XMLParser;
}

namespace nurax::lark {

class BasicConfigValue;

class Config {
 public:
  using Entry = std::pair<std::string, ConfigAttribute>;  // attribute name, value
  using Entries = std::vector<Entry>;
  using Elements = std::map<std::string, Entries>;  // by element path

  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // The process's two stores, created on first use: settings shipped with
  // the program, and the player's own.
  static Config& application();
  static Config& user();

  void register_value(BasicConfigValue* value);
  void unregister_value(BasicConfigValue* value);
  // Loads every registered value in registration order; true when at least
  // one of them added its default.
  bool load_values();

  // The first entry of the key, or null.
  ConfigAttribute* find(const char* key);
  const ConfigAttribute* find(const char* key) const;
  bool has(const char* key) const { return find(key) != nullptr; }

  // The value of the key, or the default when it is missing; a text that does
  // not convert raises (ConfigAttribute).
  template <class T>
  T get(const char* key, const T& default_value) const;
  std::string get_string(const char* key) const;

  // Replaces the first entry's text, or adds the key.
  template <class T>
  void set(const char* key, const T& value);
  // Appends (name, text) to the key's element without looking for an entry
  // of that name.
  void add(const std::string& key, const std::string& text);

  // Empties the elements and reads the file; false when it cannot be opened
  // or read (logged, unless it is missing) or breaks the parser's limits
  // (logged; the store stays empty).
  [[nodiscard]] bool load(const std::string& file_name);
  void read_xml(Lark::XMLParser& parser);
  // Writes every element through a temporary file; false (logged) when the
  // file cannot be written, and the old file is then kept. A file that the
  // last load of that name read only in part, or could not read, is first
  // kept as "<name>.damaged"; when that fails the save is refused.
  [[nodiscard]] bool save(const std::string& file_name) const;
  // The file steps of load and save (tests); null for the host's.
  void set_file_steps(platform::FileSteps* steps) { mSteps = steps; }
  // The file's text as save writes it.
  std::string to_xml() const;

  const Elements& elements() const { return mElements; }

  // A key splits at its last '@': the attribute name follows it, the element
  // path ends before the character that precedes it. A key without '@' is
  // both path and name.
  static void split_key(const std::string& key, std::string& path, std::string& name);

 private:
  std::vector<BasicConfigValue*> mValues;
  Elements mElements;
  platform::FileSteps* mSteps = nullptr;
  // What the last load found of each file, by host path; saving is const.
  mutable std::map<std::string, platform::StoredFileGuard> mGuards;
};

template <>
bool Config::get<bool>(const char* key, const bool& default_value) const;
template <>
int Config::get<int>(const char* key, const int& default_value) const;
template <>
unsigned int Config::get<unsigned int>(const char* key, const unsigned int& default_value) const;
template <>
float Config::get<float>(const char* key, const float& default_value) const;
template <>
std::string Config::get<std::string>(const char* key, const std::string& default_value) const;

template <>
void Config::set<bool>(const char* key, const bool& value);
template <>
void Config::set<int>(const char* key, const int& value);
template <>
void Config::set<unsigned int>(const char* key, const unsigned int& value);
template <>
void Config::set<float>(const char* key, const float& value);
template <>
void Config::set<std::string>(const char* key, const std::string& value);

}  // namespace nurax::lark
