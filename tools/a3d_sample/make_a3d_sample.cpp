// make_a3d_sample <file>: writes the sample animation, a textured 64-pixel
// quad moving 100 pixels right over 2 seconds.
#include <cstdio>
#include <fstream>
#include <string>

#include "a3d_sample/a3d_sample_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_a3d_sample <file.a3d>\n");
    return 2;
  }
  const std::string bytes = nurax::a3d_sample::write_quad_sample({});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_a3d_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
