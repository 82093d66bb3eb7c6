#include "framework/graphics/image_files/jpeg_reader.h"

#include <bit>

#include "framework/graphics/image_files/jpeg_error.h"
#include "framework/graphics/image_files/pak_read_file.h"

namespace ImageLib {

namespace {

// libjpeg-turbo's B, G, R, A output is the words 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t jpeg_input_buffer_size = 4096;
// Progressive files keep every coefficient in memory: a small hostile file
// may not ask for more than this.
constexpr long jpeg_max_memory = 512L * 1024 * 1024;

// The source manager over the pak layer.
struct JpegPakSource {
  jpeg_source_mgr mPub;  // first: libjpeg hands out its address
  PakReadFile* mFile;
  JOCTET* mBuffer;
  bool mStartOfFile;
};

JpegPakSource& SourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<JpegPakSource*>(cinfo->src); }

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).mStartOfFile = true; }

// An error here leaves by longjmp: nothing in this frame has a destructor.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegPakSource& source = SourceOf(cinfo);
  std::size_t count = source.mFile->Read(source.mBuffer, jpeg_input_buffer_size);
  if (count == 0) {
    if (source.mStartOfFile) {
      cinfo->err->msg_code = JERR_INPUT_EMPTY;
      cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->err->msg_code = JWRN_JPEG_EOF;
    cinfo->err->emit_message(reinterpret_cast<j_common_ptr>(cinfo), -1);
    // An end-of-image marker in place of the missing data.
    source.mBuffer[0] = 0xFF;
    source.mBuffer[1] = JPEG_EOI;
    count = 2;
  }
  source.mPub.next_input_byte = source.mBuffer;
  source.mPub.bytes_in_buffer = count;
  source.mStartOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = *cinfo->src;
  auto remaining = static_cast<std::size_t>(count);
  while (remaining > source.bytes_in_buffer) {
    remaining -= source.bytes_in_buffer;
    FillInputBuffer(cinfo);
  }
  source.next_input_byte += remaining;
  source.bytes_in_buffer -= remaining;
}

void TermSource(j_decompress_ptr) {}

// The decompressor and its managers, destroyed on every path.
struct JpegDecoder {
  JpegDecoder() = default;
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;
  // Safe on a decompressor that was never created: it has no memory manager.
  ~JpegDecoder() { jpeg_destroy_decompress(&mInfo); }

  jpeg_decompress_struct mInfo{};
  JpegErrorManager mErrors{};
  JpegPakSource mSource{};
};

bool IsReadableColorSpace(J_COLOR_SPACE space) {
  return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

// libjpeg's errors leave this frame by longjmp, so nothing in it has a
// destructor; what it fills belongs to the caller.
bool DecodeJpeg(JpegDecoder& decoder, PakReadFile& file, Image& image) {
  jpeg_decompress_struct& cinfo = decoder.mInfo;
  cinfo.err = InitJpegErrors(decoder.mErrors);
  if (setjmp(decoder.mErrors.mJump)) return false;
  jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  cinfo.mem->max_memory_to_use = jpeg_max_memory;

  JpegPakSource& source = decoder.mSource;
  source.mFile = &file;
  source.mBuffer = static_cast<JOCTET*>(
      cinfo.mem->alloc_small(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, jpeg_input_buffer_size));
  source.mPub.init_source = InitSource;
  source.mPub.fill_input_buffer = FillInputBuffer;
  source.mPub.skip_input_data = SkipInputData;
  source.mPub.resync_to_restart = jpeg_resync_to_restart;
  source.mPub.term_source = TermSource;
  cinfo.src = &source.mPub;

  jpeg_read_header(&cinfo, TRUE);
  // CMYK samples are not colours: never read them as such.
  if (!IsReadableColorSpace(cinfo.jpeg_color_space)) return false;
  if (!IsImageSizeAllowed(cinfo.image_width, cinfo.image_height)) return false;
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4 ||
      !image.Allocate(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)))
    return false;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.output_scanline)));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

std::unique_ptr<Image> GetJPEGImage(const std::string& fileName) {
  PakReadFile file(fileName);
  if (!file.IsOpen()) return nullptr;
  auto image = std::make_unique<Image>();
  JpegDecoder decoder;
  if (!DecodeJpeg(decoder, file, *image)) return nullptr;
  return image;
}

}  // namespace ImageLib
