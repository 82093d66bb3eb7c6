// The JPEG reader over arbitrary bytes.
#include "framework/graphics/image_files/jpeg_reader.h"
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return nurax::fuzz::FuzzImageReader(ImageLib::GetJPEGImage, data, size);
}
