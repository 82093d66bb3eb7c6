#include "foundation/stream/factory.h"

#include <cstdio>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "foundation/stream/id_map.h"

namespace nurax {

namespace {

// h = 5h + b over the bytes of the name, taken as signed values.
struct NameHash {
  std::size_t operator()(const std::string& name) const {
    std::size_t h = 0;
    for (const char c : name) h = 5 * h + static_cast<std::size_t>(static_cast<signed char>(c));
    return h;
  }
};

using FactoryTable = std::unordered_map<std::string, AbstractFactory*, NameHash>;

// Made on first use, before the first factory registers, and therefore gone
// only after the last static factory has left it.
FactoryTable& factory_table() {
  static FactoryTable table;
  return table;
}

// The stored names by class. A class's type_info is normally one object, so
// lookups go by its address first and compare names only when that fails.
struct StreamNames {
  IdMap<const std::type_info*, const char*> by_address;
  std::unordered_map<std::type_index, const char*> by_type;
};

StreamNames& stream_names() {
  static StreamNames names;
  return names;
}

// Replaces every occurrence, scanning on after each replacement.
bool replace_all(std::string& text, std::string_view from, std::string_view to) {
  bool changed = false;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
    changed = true;
  }
  return changed;
}

}  // namespace

AbstractFactory::AbstractFactory(std::string name) : name_(std::move(name)) {
  if (name_.empty()) return;
  auto [entry, inserted] = factory_table().try_emplace(name_, this);
  if (!inserted) {
    next_ = entry->second;
    entry->second = this;
  }
}

AbstractFactory::~AbstractFactory() {
  if (name_.empty()) return;
  FactoryTable& table = factory_table();
  const auto entry = table.find(name_);
  if (entry == table.end()) return;
  if (entry->second == this) {
    if (next_ != nullptr) {
      entry->second = next_;
    } else {
      table.erase(entry);
    }
    return;
  }
  // Not the newest of its name: unlink it from the chain.
  for (AbstractFactory* f = entry->second; f != nullptr; f = f->next_) {
    if (f->next_ == this) {
      f->next_ = next_;
      return;
    }
  }
}

AbstractFactory* AbstractFactory::find(const std::string& name) {
  const FactoryTable& table = factory_table();
  if (const auto found = table.find(name); found != table.end()) return found->second;
  std::string legacy = name;
  bool changed = false;
  changed |= replace_all(legacy, "windows::", "win::");
  changed |= replace_all(legacy, "graphics::", "g::");
  changed |= replace_all(legacy, "mathematics::", "math::");
  changed |= replace_all(legacy, "scene_graph::", "sg::");
  changed |= replace_all(legacy, "direct3d::", "d3d::");
  if (!changed) return nullptr;
  const auto found = table.find(legacy);
  return found != table.end() ? found->second : nullptr;
}

AbstractFactory* AbstractFactory::find_cstr(const char* name) { return find(std::string(name != nullptr ? name : "")); }

void FactoryExc::default_message(char* buffer) const {
  std::snprintf(buffer, message_size, "Factory<%s> not found", name.c_str());
}

void throw_factory_exception(const std::string& text) { throw_located<FactoryExc>(NURAX_HERE, text); }

void throw_factory_exception(const char* text) {
  throw_located<FactoryExc>(NURAX_HERE, std::string(text != nullptr ? text : ""));
}

namespace io {

void register_stream_name(const std::type_info& type, const char* name) {
  StreamNames& names = stream_names();
  const char* first = names.by_type.try_emplace(std::type_index(type), name).first->second;
  names.by_address[&type] = first;
}

const char* stream_name_of(const Object& object) {
  StreamNames& names = stream_names();
  const std::type_info& type = typeid(object);
  if (const char* const* found = names.by_address.find(&type)) return *found;
  const auto found = names.by_type.find(std::type_index(type));
  return found != names.by_type.end() ? found->second : nullptr;
}

}  // namespace io

}  // namespace nurax
