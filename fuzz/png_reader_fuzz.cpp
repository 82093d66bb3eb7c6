// The PNG reader over arbitrary bytes.
#include "framework/graphics/image_files/png_reader.h"
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return nurax::fuzz::FuzzImageReader(ImageLib::GetPNGImage, data, size);
}
