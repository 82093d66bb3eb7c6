// The JPEG 2000 reader over arbitrary bytes, codestreams and JP2 files alike.
#include "framework/graphics/image_files/jpeg2000_reader.h"
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The codec is open as in the running application.
  static const bool opened = (ImageLib::InitJPEG2000(), true);
  (void)opened;
  return nurax::fuzz::FuzzImageReader(ImageLib::GetJPEG2000Image, data, size);
}
