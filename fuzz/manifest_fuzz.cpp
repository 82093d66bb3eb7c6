// The resource manifest over arbitrary bytes: each input is read as a
// manifest, read a second time (every record then repeats), and every group
// it names is loaded without an application (nothing reaches the disk).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "framework/resource/resource_manager.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile input(".xml");
  if (!input.Write(data, size)) return 0;
  Lark::ResourceManager manager(nullptr);
  static_cast<void>(manager.ParseResourcesFile(input.path()));
  static_cast<void>(manager.ParseResourcesFile(input.path()));
  std::set<std::string> groups;
  for (const auto* table : {&manager.GetImageMap(), &manager.GetSoundMap(), &manager.GetFontMap()}) {
    for (const auto& [id, res] : *table) groups.insert(res->mResGroup);
  }
  for (const std::string& group : groups) {
    static_cast<void>(manager.GetNumResources(group));
    static_cast<void>(manager.LoadResources(group));
    manager.DeleteResources(group);
  }
  return 0;
}
