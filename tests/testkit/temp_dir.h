// A fresh folder for one test, removed with everything in it afterwards.
// All lie in one folder of the test program's run, removed as the program
// ends with whatever a death test's child left in it.
#pragma once

#include <filesystem>
#include <string>

namespace nurax::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a name inside the folder, as text.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Writes bytes to a file inside the folder (creating its folders).
  void write(const std::string& name, const std::string& bytes) const;
  // Reads a whole file inside the folder; empty when missing.
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A file's permission bits (0777 at most); 0 when it does not exist.
unsigned file_permissions(const std::filesystem::path& path);

// The project's source folder (for data fixtures).
std::filesystem::path source_dir();

}  // namespace nurax::test
