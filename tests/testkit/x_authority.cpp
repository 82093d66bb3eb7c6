#include "testkit/x_authority.h"

#include <fstream>

namespace nurax::test {

namespace {

// A field of an authority entry: its length in two bytes, high first, then
// its bytes.
std::string counted(const std::string& bytes) {
  return std::string{static_cast<char>(bytes.size() >> 8 & 0xFF), static_cast<char>(bytes.size() & 0xFF)} + bytes;
}

}  // namespace

bool write_x_authority(const std::string& path, const std::string& cookie) {
  // FamilyWild (0xFFFF) with an empty address and display number: any.
  const std::string entry =
      std::string(2, '\xFF') + counted("") + counted("") + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(entry.data(), static_cast<std::streamsize>(entry.size()));
  file.close();
  return file.good();
}

}  // namespace nurax::test
