// The resource manifest as the generators fill it: groups in the order they
// were first named, resources in the order they were added.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sample_data {

class Manifest {
 public:
  // kind is "Image", "Font" or "Sound"; attributes are written as given
  // (` cols="4"`). Paths are relative to the data folder.
  void add(const std::string& group, const std::string& kind, const std::string& id, const std::string& path,
           const std::string& attributes = "");

  struct Entry {
    std::string kind;
    std::string id;
    std::string path;
    std::string attributes;
  };
  struct Group {
    std::string name;
    std::vector<Entry> entries;
  };
  const std::vector<Group>& groups() const { return groups_; }

  // "resources.xml" in the data folder; resource paths start with "data/",
  // as the game reads them from the folder above.
  [[nodiscard]] bool write(const std::filesystem::path& folder) const;

 private:
  std::vector<Group> groups_;
};

}  // namespace sample_data
