/*
 * Writes an image to disk as a PNG, one row at a time and without interlacing. WritePNGImage owns
 * the file and the libpng structures, and EncodePng borrows them because libpng's errors jump out
 * of it. The header settings must be in place before png_write_info, and the rows follow it.
 */
#include "framework/graphics/image_files/png_writer.h"

#include <png.h>

#include <bit>
#include <csetjmp>

#include "framework/graphics/image_files/image_file_log.h"
#include "framework/graphics/image_files/written_file.h"

namespace ImageLib {

namespace {

// The words 0xAARRGGBB are B, G, R, A bytes.
static_assert(std::endian::native == std::endian::little);

// Must not return to libpng; the jump makes EncodePng return false.
void PngWriteError(png_structp png, png_const_charp message) {
  image_file_warning_log.message() << "PNG: " << message;
  png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp) {}

// libpng's structures, destroyed on every path.
class PngWriter {
 public:
  PngWriter() {
    mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWriteWarning);
    if (mPng != nullptr) mInfo = png_create_info_struct(mPng);
  }
  ~PngWriter() { png_destroy_write_struct(&mPng, mInfo != nullptr ? &mInfo : nullptr); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

// libpng's errors leave this frame by longjmp, so nothing in it has a
// destructor.
bool EncodePng(png_structp png, png_infop info, std::FILE* file, const Image& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_color_8 significant{};
  significant.red = 8;
  significant.green = 8;
  significant.blue = 8;
  significant.alpha = 8;
  png_set_sBIT(png, info, &significant);
  // PNG stores red first, while the words hold blue first: 0x80FF0000 lies in memory as 00 00 FF
  // 80 and is written as FF 00 00 80.
  png_set_bgr(png);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.mWidth), static_cast<png_uint_32>(image.mHeight), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::uint32_t* pixels = image.mBits.get();
  for (int y = 0; y < image.mHeight; ++y) {
    // libpng does not write through the row.
    png_bytep row = reinterpret_cast<png_bytep>(
        const_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.mWidth)));
    png_write_rows(png, &row, 1);
  }
  // Writes the closing chunk, without which the file is not a complete PNG.
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePNGImage(const std::string& fileName, const Image& image) {
  if (!IsWritable(image)) return false;
  WrittenFile file(fileName);
  if (file.Get() == nullptr) return false;
  PngWriter writer;
  if (writer.mInfo == nullptr || !EncodePng(writer.mPng, writer.mInfo, file.Get(), image)) return false;
  // A failing close fails the write, even when all rows were encoded.
  return file.Close();
}

}  // namespace ImageLib
