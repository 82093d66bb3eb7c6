/*
 * Decodes a PNG from the pak layer into 0xAARRGGBB words. GetPNGImage owns the file, the libpng
 * structures and the image; DecodePng only borrows them, since libpng's errors jump out of it.
 * Inside, the transforms are chosen from the header first, then the row size is checked, and only
 * then are rows read straight into the image.
 */
#include "framework/graphics/image_files/png_reader.h"

#include <png.h>

#include <bit>
#include <csetjmp>

#include "framework/graphics/image_files/image_file_log.h"
#include "framework/graphics/image_files/pak_read_file.h"
#include "framework/graphics/pixel_array.h"

namespace ImageLib {

namespace {

// B, G, R, A bytes are the words 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little);

// Must not return to libpng, which cannot go on after an error; the jump lands at the setjmp in
// DecodePng.
void PngError(png_structp png, png_const_charp message) {
  image_file_warning_log.message() << "PNG: " << message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Leaves by longjmp on a short read: nothing here has a destructor.
void PngReadData(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<PakReadFile*>(png_get_io_ptr(png));
  if (file->Read(data, length) != length) png_error(png, "Read Error");
}

// libpng's structures, destroyed on every path.
class PngReader {
 public:
  PngReader() {
    mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (mPng != nullptr) mInfo = png_create_info_struct(mPng);
  }
  ~PngReader() { png_destroy_read_struct(&mPng, mInfo != nullptr ? &mInfo : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

// libpng's errors leave this frame by longjmp, so nothing in it has a
// destructor; what it fills belongs to the caller.
bool DecodePng(png_structp png, png_infop info, PakReadFile& file, Image& image) {
  // Must come before the other libpng calls here, as their errors jump to it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &file, PngReadData);
  png_set_user_limits(png, Lark::max_image_side, Lark::max_image_side);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Adds an opaque alpha byte where a pixel has none; pixels with their own alpha, or one made
  // from tRNS, keep it.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Rows are written straight into the image, so they must be four bytes per pixel: 400 bytes at
  // width 100.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
  if (!image.Allocate(static_cast<int>(width), static_cast<int>(height))) return false;

  // Each pass of an interlaced file goes over all rows again and fills in more pixels, so a row
  // must keep what earlier passes left. Other files take one pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < image.mHeight; ++y) {
      png_bytep row = reinterpret_cast<png_bytep>(image.Row(y));
      png_read_rows(png, &row, nullptr, 1);
    }
  }
  // Reads the chunks after the pixels; an error there still fails the whole image.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::unique_ptr<Image> GetPNGImage(const std::string& fileName) {
  PakReadFile file(fileName);
  if (!file.IsOpen()) return nullptr;
  PngReader reader;
  // The info structure is only created once the read structure exists, so this one test covers
  // both.
  if (reader.mInfo == nullptr) return nullptr;
  auto image = std::make_unique<Image>();
  if (!DecodePng(reader.mPng, reader.mInfo, file, *image)) return nullptr;
  return image;
}

}  // namespace ImageLib
