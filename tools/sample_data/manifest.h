// The resource manifest: every image and font the skin and the game ask for,
// by id and group, mapped onto the generated files (several ids may share a
// file), and its writer.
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

// The game's manifest: groups "Init" (fonts, cursors), "Common" (shared
// controls and medals), one group per screen named by the screen's skin key,
// and "menu/game" for the playfield.
Manifest game_manifest();

// The names the manifest and the skin share with the generators.
extern const std::vector<std::string> medal_names;
extern const std::vector<std::string> ball_colours;
// The bonus word of the skin's text file: one letter picture per letter.
extern const std::string bonus_word;

}  // namespace sample_data
