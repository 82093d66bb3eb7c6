// make_image_fixtures <folder>: writes the tiny image files that seed the
// image readers' fuzz targets (tests/framework/graphics/image_files/fixtures).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/graphics/image_files/image_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_image_fixtures <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const auto& [name, bytes] : ImageLib::test::SeedFiles()) {
    // The name may hold subfolders, so the parent folder is made for the file at hand rather than
    // once at the start.
    const std::filesystem::path path = folder / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when flushed. The test also catches a file that did not open,
    // since the stream stays failed.
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
