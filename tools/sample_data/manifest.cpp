#include "manifest.h"

#include <fstream>

namespace sample_data {

void Manifest::add(const std::string& group, const std::string& kind, const std::string& id, const std::string& path,
                   const std::string& attributes) {
  Group* target = nullptr;
  for (Group& g : groups_) {
    if (g.name == group) target = &g;
  }
  if (target == nullptr) target = &groups_.emplace_back(Group{group, {}});
  target->entries.push_back({kind, id, path, attributes});
}

bool Manifest::write(const std::filesystem::path& folder) const {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!-- Every image, sound and font of the game by group. Made by tools/sample_data. -->\n"
      "<ResourceManifest>\n";
  for (const Group& group : groups_) {
    xml += "  <Resources id=\"" + group.name + "\">\n    <SetDefaults path=\"data\" idprefix=\"\"/>\n";
    for (const Entry& e : group.entries) {
      xml += "    <" + e.kind + " id=\"" + e.id + "\" path=\"" + e.path + "\"" + e.attributes + "/>\n";
    }
    xml += "  </Resources>\n";
  }
  xml += "</ResourceManifest>\n";
  std::ofstream out(folder / "resources.xml", std::ios::binary | std::ios::trunc);
  out << xml;
  return static_cast<bool>(out.flush());
}

}  // namespace sample_data
