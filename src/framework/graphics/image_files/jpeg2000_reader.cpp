/*
 * Decodes a JPEG 2000 file from the pak layer into opaque 32-bit pixels. GetJPEG2000Image tells
 * the format from the first bytes, gives OpenJPEG a stream whose callbacks read, skip and seek in
 * the PakReadFile, and checks the header's sizes before the costly decode. CopyPixels then brings
 * the samples to 8 bits. The file is declared ahead of the J2KDecoder, so it outlives the stream
 * that points at it.
 */
#include "framework/graphics/image_files/jpeg2000_reader.h"

#include <openjpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "framework/graphics/image_files/image_file_log.h"
#include "framework/graphics/image_files/pak_read_file.h"

namespace ImageLib {

namespace {

// Whether the codec is open, as the application's lifetime says.
std::atomic<bool> jpeg2000_open{false};

// OpenJPEG keeps every component as 32-bit samples: a small hostile file
// may not ask for more than this.
constexpr std::uint64_t j2k_max_sample_bytes = 1024ull * 1024 * 1024;

constexpr unsigned char j2k_codestream_magic[] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr unsigned char jp2_box_magic[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// Leaves the file position after the bytes it read, so the caller must seek back to 0 before
// decoding. A file shorter than 12 bytes can still match as a codestream, which needs only four.
OPJ_CODEC_FORMAT FormatOf(PakReadFile& file) {
  unsigned char magic[sizeof jp2_box_magic] = {};
  const std::size_t got = file.Read(magic, sizeof magic);
  if (got >= sizeof j2k_codestream_magic && std::memcmp(magic, j2k_codestream_magic, sizeof j2k_codestream_magic) == 0)
    return OPJ_CODEC_J2K;
  if (got == sizeof jp2_box_magic && std::memcmp(magic, jp2_box_magic, sizeof jp2_box_magic) == 0) return OPJ_CODEC_JP2;
  return OPJ_CODEC_UNKNOWN;
}

PakReadFile& FileOf(void* user) { return *static_cast<PakReadFile*>(user); }

OPJ_SIZE_T J2KRead(void* buffer, OPJ_SIZE_T size, void* user) {
  const std::size_t got = FileOf(user).Read(buffer, size);
  // OpenJPEG takes -1, cast to its unsigned size type, as the end of the data; a plain 0 would not
  // tell it so.
  return got == 0 ? static_cast<OPJ_SIZE_T>(-1) : got;
}

// Turns OpenJPEG's relative skip into an absolute seek; -1 reports the failure.
OPJ_OFF_T J2KSkip(OPJ_OFF_T count, void* user) {
  PakReadFile& file = FileOf(user);
  const std::int64_t position = file.Tell();
  if (position < 0 || !file.Seek(position + count)) return -1;
  return count;
}

OPJ_BOOL J2KSeek(OPJ_OFF_T position, void* user) { return FileOf(user).Seek(position) ? OPJ_TRUE : OPJ_FALSE; }

void J2KError(const char* message, void*) { image_file_warning_log.message() << "JPEG 2000: " << message; }
void J2KQuiet(const char*, void*) {}

// OpenJPEG's objects, destroyed on every path.
struct J2KDecoder {
  J2KDecoder(OPJ_CODEC_FORMAT format, PakReadFile& file, std::int64_t size)
      : mCodec(opj_create_decompress(format)), mStream(opj_stream_default_create(OPJ_TRUE)) {
    if (mStream == nullptr) return;
    // With a null free function, destroying the stream leaves the file to its owner.
    opj_stream_set_user_data(mStream, &file, nullptr);
    // OpenJPEG works out how many bytes are left in the stream from this length.
    opj_stream_set_user_data_length(mStream, static_cast<OPJ_UINT64>(size));
    opj_stream_set_read_function(mStream, J2KRead);
    opj_stream_set_skip_function(mStream, J2KSkip);
    opj_stream_set_seek_function(mStream, J2KSeek);
  }
  ~J2KDecoder() {
    if (mImage != nullptr) opj_image_destroy(mImage);
    if (mStream != nullptr) opj_stream_destroy(mStream);
    if (mCodec != nullptr) opj_destroy_codec(mCodec);
  }
  J2KDecoder(const J2KDecoder&) = delete;
  J2KDecoder& operator=(const J2KDecoder&) = delete;

  opj_codec_t* mCodec;
  opj_stream_t* mStream;
  opj_image_t* mImage = nullptr;
};

// A sample as 8 bits, whatever its precision and sign.
std::uint32_t To8Bits(OPJ_INT32 sample, const opj_image_comp_t& component) {
  const int precision = static_cast<int>(component.prec);
  std::int64_t value = sample;
  // Signed samples move up to start at 0: at precision 8, -128 becomes 0 and 127 becomes 255.
  if (component.sgnd != 0) value += std::int64_t{1} << (precision - 1);
  if (precision > 8) {
    // Keeps the top eight bits: at precision 12, 4095 >> 4 gives 255.
    value >>= precision - 8;
  } else if (precision < 8) {
    // Stretches to the full range: at precision 4, 15 gives 255 and 8 gives 2040 / 15 = 136.
    value = value * 255 / ((std::int64_t{1} << precision) - 1);
  }
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255));
}

// CopyPixels walks the components with one shared index, so each must be as large as the image and
// not subsampled. The precision range keeps the shifts in To8Bits valid.
bool IsUsableComponent(const opj_image_comp_t& component, int width, int height) {
  return component.data != nullptr && component.dx == 1 && component.dy == 1 &&
         component.w == static_cast<OPJ_UINT32>(width) && component.h == static_cast<OPJ_UINT32>(height) &&
         component.prec >= 1 && component.prec <= 31;
}

bool IsReadableColorSpace(OPJ_COLOR_SPACE space) {
  return space == OPJ_CLRSPC_UNKNOWN || space == OPJ_CLRSPC_UNSPECIFIED || space == OPJ_CLRSPC_SRGB ||
         space == OPJ_CLRSPC_GRAY;
}

// Grey from the first component, or red, green and blue from the first
// three; any further component (alpha) is dropped.
bool CopyPixels(const opj_image_t& decoded, Image& image) {
  // Two components are read as grey plus one that is dropped. When one is used, red, green and
  // blue below all refer to component 0.
  const OPJ_UINT32 used = decoded.numcomps >= 3 ? 3 : 1;
  for (OPJ_UINT32 i = 0; i < used; ++i) {
    if (!IsUsableComponent(decoded.comps[i], image.mWidth, image.mHeight)) return false;
  }
  const opj_image_comp_t& red = decoded.comps[0];
  const opj_image_comp_t& green = decoded.comps[used == 3 ? 1 : 0];
  const opj_image_comp_t& blue = decoded.comps[used == 3 ? 2 : 0];
  std::uint32_t* out = image.mBits.get();
  for (std::size_t i = 0, count = image.PixelCount(); i < count; ++i) {
    // Samples of 255, 128 and 0 at precision 8 give 0xFFFF8000.
    out[i] = 0xFF000000u | To8Bits(red.data[i], red) << 16 | To8Bits(green.data[i], green) << 8 |
             To8Bits(blue.data[i], blue);
  }
  return true;
}

}  // namespace

void InitJPEG2000() { jpeg2000_open.store(true); }

void CloseJPEG2000() { jpeg2000_open.store(false); }

std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName) {
  if (!jpeg2000_open.load()) return nullptr;
  PakReadFile file(fileName);
  if (!file.IsOpen()) return nullptr;
  const OPJ_CODEC_FORMAT format = FormatOf(file);
  const std::int64_t size = file.Size();
  // The seek undoes what FormatOf read: the decoder must see the file from its first byte.
  if (format == OPJ_CODEC_UNKNOWN || size <= 0 || !file.Seek(0)) return nullptr;

  J2KDecoder decoder(format, file, size);
  if (decoder.mCodec == nullptr || decoder.mStream == nullptr) return nullptr;
  opj_set_error_handler(decoder.mCodec, J2KError, nullptr);
  opj_set_warning_handler(decoder.mCodec, J2KQuiet, nullptr);
  opj_set_info_handler(decoder.mCodec, J2KQuiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (opj_setup_decoder(decoder.mCodec, &parameters) == OPJ_FALSE ||
      opj_read_header(decoder.mStream, decoder.mCodec, &decoder.mImage) == OPJ_FALSE || decoder.mImage == nullptr)
    return nullptr;

  const opj_image_t& header = *decoder.mImage;
  if (header.x1 <= header.x0 || header.y1 <= header.y0 || header.numcomps == 0 ||
      !IsReadableColorSpace(header.color_space))
    return nullptr;
  // The corners are unsigned, so the order test above must come first or these differences could
  // wrap.
  const std::int64_t width = header.x1 - header.x0;
  const std::int64_t height = header.y1 - header.y0;
  if (!IsImageSizeAllowed(width, height)) return nullptr;
  // Four bytes per sample: 8192 by 8192 with four components comes to exactly 1 GiB and passes
  // this test, one more row does not. Done before opj_decode, which allocates the samples.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * header.numcomps * 4 >
      j2k_max_sample_bytes)
    return nullptr;

  if (opj_decode(decoder.mCodec, decoder.mStream, decoder.mImage) == OPJ_FALSE ||
      opj_end_decompress(decoder.mCodec, decoder.mStream) == OPJ_FALSE)
    return nullptr;
  auto image = std::make_unique<Image>();
  if (!image->Allocate(static_cast<int>(width), static_cast<int>(height)) || !CopyPixels(*decoder.mImage, *image))
    return nullptr;
  return image;
}

}  // namespace ImageLib
