// Property files over arbitrary bytes: a property manager loads the file as
// the game loads its property files. Whatever the bytes, nothing may crash
// or hang; a file that is not well-formed raises the loading error, and one
// that loads gives the same tree when loaded again.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/lark_property_manager.h"
#include "config/property.h"
#include "fuzz_input_file.h"

namespace {

// Every node and property as text, in path order.
std::string Tree(const nurax::properties::PropertyManager& manager) {
  std::string text;
  for (const auto& [path, node] : manager.nodes()) {
    if (!node || node->path() != path || manager.find_properties(path) != node.get()) __builtin_trap();
    text += path + ":";
    for (const nurax::properties::Property* property : node->properties()) {
      text += " " + property->name() + "=" + property->value();
    }
    text += "\n";
  }
  return text;
}

// The tree of the file, or "<raised>".
std::string Load(const std::string& path) {
  nurax::lark::LarkPropertyManager manager;
  try {
    manager.load(path);
  } catch (const std::runtime_error&) {
    return "<raised>";
  }
  // Nothing changed: the manager does not save when it goes.
  if (manager.is_modified()) __builtin_trap();
  return Tree(manager);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile input;
  if (!input.Write(data, size)) return 0;
  if (Load(input.path()) != Load(input.path())) __builtin_trap();
  return 0;
}
