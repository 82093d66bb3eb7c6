#include "framework/graphics/image_files/jpeg_writer.h"

#include <vector>

#include "framework/graphics/image_files/jpeg_error.h"
#include "framework/graphics/image_files/written_file.h"

namespace ImageLib {

namespace {

// The compressor and its error manager, destroyed on every path.
struct JpegEncoder {
  JpegEncoder() = default;
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
  // Safe on a compressor that was never created: it has no memory manager.
  ~JpegEncoder() { jpeg_destroy_compress(&mInfo); }

  jpeg_compress_struct mInfo{};
  JpegErrorManager mErrors{};
};

// libjpeg's errors leave this frame by longjmp, so nothing in it has a
// destructor; the row buffer belongs to the caller.
bool EncodeJpeg(JpegEncoder& encoder, std::FILE* file, const Image& image, int quality, JSAMPLE* row) {
  jpeg_compress_struct& cinfo = encoder.mInfo;
  cinfo.err = InitJpegErrors(encoder.mErrors);
  if (setjmp(encoder.mErrors.mJump)) return false;
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  cinfo.image_width = static_cast<JDIMENSION>(image.mWidth);
  cinfo.image_height = static_cast<JDIMENSION>(image.mHeight);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_stdio_dest(&cinfo, file);
  jpeg_start_compress(&cinfo, TRUE);
  const std::uint32_t* pixels = image.mBits.get();
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* in = pixels + static_cast<std::size_t>(cinfo.next_scanline) * cinfo.image_width;
    for (JDIMENSION x = 0; x < cinfo.image_width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(in[x] >> 16);
      row[3 * x + 1] = static_cast<JSAMPLE>(in[x] >> 8);
      row[3 * x + 2] = static_cast<JSAMPLE>(in[x]);
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

bool WriteJPEGImage(const std::string& fileName, const Image& image, int quality) {
  if (!IsWritable(image)) return false;
  WrittenFile file(fileName);
  if (file.Get() == nullptr) return false;
  std::vector<JSAMPLE> row(static_cast<std::size_t>(image.mWidth) * 3);
  JpegEncoder encoder;
  if (!EncodeJpeg(encoder, file.Get(), image, quality, row.data())) return false;
  return file.Close();
}

}  // namespace ImageLib
