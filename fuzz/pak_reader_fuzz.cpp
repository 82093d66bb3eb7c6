// The pak archive reader over arbitrary bytes: adding the archive, then
// searching, opening and reading every entry it serves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input_file.h"
#include "pak/pak_functions.h"

namespace {

void ReadEntry(Lark::PakInterface& pak, const std::string& name) {
  Lark::PakFile* file = pak.FOpen(name.c_str(), "rb");
  if (file == nullptr) return;
  char buffer[64];
  while (pak.FRead(buffer, 3, 7, file) > 0) {
  }
  pak.FSeek(file, -5, SEEK_END);
  while (pak.FGetS(buffer, sizeof buffer, file) != nullptr) {
  }
  pak.FSeek(file, 0, SEEK_SET);
  while (pak.FGetWC(file) != Lark::pak_weof) {
  }
  pak.UnGetC('x', file);
  pak.FGetC(file);
  pak.FClose(file);
}

// Every entry and folder of the archive below prefix; a search stops where
// its disk part would begin.
void Walk(Lark::PakInterface& pak, const std::string& prefix, int depth) {
  Lark::PakFindData data;
  Lark::PakSearch* search = pak.FindFirstFile((prefix + "*").c_str(), &data);
  if (search == nullptr) return;
  for (bool found = true; found && !search->mDiskStarted; found = pak.FindNextFile(search, &data)) {
    const std::string name = prefix + data.file_name;
    if ((data.attributes & Lark::pak_attribute_directory) == 0) {
      ReadEntry(pak, name);
    } else if (depth < 8) {
      Walk(pak, name + "\\", depth + 1);
    }
  }
  pak.FindClose(search);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile input;
  if (!input.Write(data, size)) return 0;
  Lark::PakInterface pak;
  if (!pak.AddPakFile(input.path())) return 0;
  Walk(pak, "", 0);
  pak.HasPath("a.b");
  return 0;
}
