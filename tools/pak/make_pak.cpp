// make_pak: packs files and folders into a pak archive the game reads.
//
//   make_pak <output.pak> <root folder> [<path below root>...]
//
// Entries are stored under their paths relative to the root folder, so the
// game finds "data\resources.xml" when the root is the game's folder and the
// path is "data". Without paths, everything below the root is packed.
#include <cstdio>
#include <string>
#include <vector>

#include "pak/pak_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output.pak> <root folder> [<path below root>...]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const std::string root = argv[2];
  Lark::PakBuilder builder;
  std::string error;
  std::vector<std::string> paths(argv + 3, argv + argc);
  if (paths.empty()) paths.push_back(".");
  for (const std::string& path : paths) {
    // An earlier archive in the tree is not packed into the new one.
    if (!builder.AddTree(root, path, error, output)) {
      std::fprintf(stderr, "make_pak: %s\n", error.c_str());
      return 1;
    }
  }
  if (!builder.Write(output, error)) {
    std::fprintf(stderr, "make_pak: %s\n", error.c_str());
    return 1;
  }
  std::printf("make_pak: %zu files packed into %s\n", builder.size(), output.c_str());
  return 0;
}
