// The pak layer, the XML parser and the stored-file readers read files: each
// fuzz input is written to one temporary file (or a file in one temporary
// folder) of the process first.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace nurax::fuzz {

class FuzzInputFile {
 public:
  // The file's name ends with the suffix (readers that go by extension).
  explicit FuzzInputFile(const std::string& suffix = "") {
    std::string name = "/tmp/nurax-fuzz-XXXXXX" + suffix;
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) ::close(fd);
    mPath = name;
  }
  ~FuzzInputFile() { std::remove(mPath.c_str()); }
  FuzzInputFile(const FuzzInputFile&) = delete;
  FuzzInputFile& operator=(const FuzzInputFile&) = delete;

  // Replaces the file's contents; false when it cannot be written.
  bool Write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(mPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
  }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

// A temporary folder of the process, removed with its files at exit.
class FuzzInputFolder {
 public:
  FuzzInputFolder() {
    char name[] = "/tmp/nurax-fuzz-XXXXXX";
    if (mkdtemp(name) != nullptr) mPath = name;
  }
  ~FuzzInputFolder() {
    std::error_code ec;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
  }
  FuzzInputFolder(const FuzzInputFolder&) = delete;
  FuzzInputFolder& operator=(const FuzzInputFolder&) = delete;

  // Replaces the contents of the file of that relative name (its folders
  // are made); false when it cannot be written.
  bool Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    const std::filesystem::path file = std::filesystem::path(mPath) / name;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
  }
  // The path of a name inside the folder.
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace nurax::fuzz
