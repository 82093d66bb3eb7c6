// Shared helpers of the pak layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "pak/pak_builder.h"
#include "pak/pak_format.h"
#include "pak/pak_functions.h"
#include "testkit/temp_dir.h"

namespace Lark::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes an archive of the entries into dir; returns its path.
inline std::string WritePak(const nurax::test::TempDir& dir, const std::string& file, const Entries& entries) {
  PakBuilder builder;
  for (const auto& [name, data] : entries) EXPECT_TRUE(builder.Add(name, data)) << name;
  dir.write(file, builder.Build());
  return dir / file;
}

// Plain bytes as an archive stores them.
inline std::string Scramble(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(c ^ pak_scramble_byte);
  return bytes;
}

inline std::string ReadRest(PakFile* file) {
  std::string out;
  char buffer[256];
  std::int32_t n;
  while ((n = PakFRead(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// The whole file through the pak layer; "<missing>" when it does not open.
inline std::string ReadThroughPak(const std::string& name, const char* mode = "rb") {
  PakFile* file = PakFOpen(name.c_str(), mode);
  if (file == nullptr) return "<missing>";
  std::string out = ReadRest(file);
  PakFClose(file);
  return out;
}

// Runs a test in another current folder and goes back afterwards.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr) mPrevious = buffer;
    mChanged = ::chdir(folder.c_str()) == 0;
  }
  ~ScopedCurrentFolder() {
    if (mChanged) (void)!::chdir(mPrevious.c_str());
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string mPrevious;
  bool mChanged = false;
};

}  // namespace Lark::test
