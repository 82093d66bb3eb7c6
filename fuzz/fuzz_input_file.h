// The pak layer and the XML parser read files: each fuzz input is written to
// one temporary file of the process first.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace nurax::fuzz {

class FuzzInputFile {
 public:
  FuzzInputFile() {
    char name[] = "/tmp/nurax-fuzz-XXXXXX";
    const int fd = mkstemp(name);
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

}  // namespace nurax::fuzz
