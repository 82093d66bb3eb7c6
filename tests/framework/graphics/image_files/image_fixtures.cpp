/*
 * Builds small image files in memory for the tests of the readers. GIF and TGA are put together
 * byte by byte, while PNG, JPEG, WebP and JPEG 2000 go through their libraries' encoders. For a
 * GIF, colour indices pass through GifLiteralCodes, PackGifCodes and GifImageData, and GifBytes
 * wraps the result in headers. Pixels are held as 0xAARRGGBB unless a function takes raw samples.
 * SeedFiles uses all these builders to make a set of named sample files.
 */
#include "framework/graphics/image_files/image_fixtures.h"

#include <openjpeg.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace ImageLib::test {

namespace {

// Low byte first, as GIF and TGA both store their sizes: 300 = 0x012C becomes 2C 01. Bits above
// the sixteenth are dropped.
void PutU16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The flags bits of a colour table of count entries (a power of two).
int TableBits(std::size_t count) { return std::countr_zero(count) - 1; }

void PutTable(std::string& out, const std::vector<std::uint32_t>& table) {
  for (std::uint32_t rgb : table) {
    out += static_cast<char>((rgb >> 16) & 0xFF);
    out += static_cast<char>((rgb >> 8) & 0xFF);
    out += static_cast<char>(rgb & 0xFF);
  }
}

// The I/O pointer is the string that PngBytes handed to png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing to flush, but a null callback would make libpng use its own, which takes the I/O pointer
// for a FILE.
void PngFlush(png_structp) {}

// A growing file in memory for OpenJPEG's writer, which seeks back.
struct MemorySink {
  std::string mData;
  std::size_t mPos = 0;
};

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T size, void* user) {
  auto& sink = *static_cast<MemorySink*>(user);
  // Grows only when the write passes the end, so going back to patch earlier bytes keeps what
  // follows: 4 bytes at position 10 of 100 leave the size at 100.
  if (sink.mData.size() < sink.mPos + size) sink.mData.resize(sink.mPos + size);
  std::memcpy(sink.mData.data() + sink.mPos, buffer, size);
  sink.mPos += size;
  return size;
}

OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
  auto& sink = *static_cast<MemorySink*>(user);
  // Signed arithmetic, as count may be negative. A skip past the end leaves the data as it is; the
  // next write fills the gap with zeros.
  sink.mPos = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(sink.mPos) + count);
  return count;
}

OPJ_BOOL SinkSeek(OPJ_OFF_T position, void* user) {
  static_cast<MemorySink*>(user)->mPos = static_cast<std::size_t>(position);
  return OPJ_TRUE;
}

}  // namespace

// The image must already hold its pixels, as PixelCount of them are copied from mBits.
std::vector<std::uint32_t> PixelsOf(const Image& image) {
  return std::vector<std::uint32_t>(image.mBits.get(), image.mBits.get() + image.PixelCount());
}

std::vector<std::uint32_t> Pattern(int width, int height, bool withAlpha) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 at the left to 255 at the right, for example 0, 127, 255 for a width of 3. The
      // max keeps a width of 1 from dividing by zero.
      const auto r = static_cast<std::uint32_t>((x * 255) / std::max(width - 1, 1));
      const auto g = static_cast<std::uint32_t>((y * 255) / std::max(height - 1, 1));
      const auto b = static_cast<std::uint32_t>(((x + y) * 37) & 0xFF);
      const std::uint32_t a = withAlpha ? static_cast<std::uint32_t>((x * 53 + y * 91) & 0xFF) : 0xFF;
      pixels.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  }
  return pixels;
}

// Each pair is a code and its width in bits. Codes fill the bytes from the low bit up: {4,3},
// {1,3}, {5,3} make 4 + (1 << 3) + (5 << 6) = 0x14C, written as 4C 01.
std::string PackGifCodes(const std::vector<std::pair<int, int>>& codes) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const auto& [code, width] : codes) {
    // Fewer than 8 bits are left over from the previous code, so even a 12-bit code fits in the 32
    // bits.
    bits |= static_cast<std::uint32_t>(code) << count;
    count += width;
    for (; count >= 8; count -= 8, bits >>= 8) out += static_cast<char>(bits & 0xFF);
  }
  // The last, incomplete byte is filled up with zero bits.
  if (count > 0) out += static_cast<char>(bits & 0xFF);
  return out;
}

// Writes every index as a code of its own and never uses a string code, yet must follow the
// decoder's table, because its growth sets the width of the codes.
std::vector<std::pair<int, int>> GifLiteralCodes(const std::vector<std::uint8_t>& indices, int minCodeSize,
                                                 bool clearWhenFull) {
  const int clear = 1 << minCodeSize;
  std::vector<std::pair<int, int>> codes;
  int width = minCodeSize + 1;
  // The clear code is followed by the end code, so strings start at clear + 2: with a minimum code
  // size of 2, clear is 4, end is 5 and the first string is 6.
  int next = clear + 2;
  bool first = true;
  codes.emplace_back(clear, width);
  for (std::uint8_t index : indices) {
    codes.emplace_back(index, width);
    // The decoder adds a string for every code after the first.
    if (!first && next < 4096) {
      ++next;
      // The width grows as soon as the next free code needs another bit. With a minimum code size
      // of 2, next reaches 8 after the third index, so the fourth is written with 4 bits. It stays
      // at 12 bits once the table is full.
      if ((next & ((1 << width) - 1)) == 0 && next < 4096) ++width;
    }
    first = false;
    if (clearWhenFull && next == 4096) {
      // The clear code still has the old width; only the codes after it start again with the short
      // one.
      codes.emplace_back(clear, width);
      width = minCodeSize + 1;
      next = clear + 2;
      first = true;
    }
  }
  codes.emplace_back(clear + 1, width);
  return codes;
}

std::string GifImageData(int minCodeSize, const std::string& packedCodes) {
  std::string out(1, static_cast<char>(minCodeSize));
  // A block's length is a single byte, so 300 bytes are split into 255 and 45. The zero after the
  // loop ends the data, and with no codes it follows the code size directly.
  for (std::size_t at = 0; at < packedCodes.size(); at += 255) {
    const std::string block = packedCodes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  return out;
}

std::string GifBytes(const GifFile& gif) {
  std::string out = "GIF89a";
  PutU16(out, gif.width);
  PutU16(out, gif.height);
  // Bit 7 announces the table and the low bits give its size: 4 entries give 0x80 | 1, which a
  // reader takes as 2 to the power of 1 + 1. Only powers of two can be expressed.
  out += static_cast<char>(gif.globalTable.empty() ? 0 : 0x80 | TableBits(gif.globalTable.size()));
  out += std::string(2, '\0');  // background, aspect
  PutTable(out, gif.globalTable);
  // A negative index means no transparency, and the block is left out.
  if (gif.transparent >= 0) {
    out += "\x21\xF9\x04\x01";
    // Appended as a counted string, because a zero inside the literal above would end it early.
    out += std::string(2, '\0');  // delay
    out += static_cast<char>(gif.transparent);
    out += '\0';
  }
  out += '\x2C';
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, gif.width);
  PutU16(out, gif.height);
  // The descriptor's own flags: 0x40 for interlacing, and a local table announced in the same way
  // as the global one.
  int flags = gif.interlaced ? 0x40 : 0;
  if (!gif.localTable.empty()) flags |= 0x80 | TableBits(gif.localTable.size());
  out += static_cast<char>(flags);
  PutTable(out, gif.localTable);
  out += gif.imageData;
  out += '\x3B';
  return out;
}

std::string SimpleGif(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::vector<std::uint32_t>& table) {
  GifFile gif;
  gif.width = width;
  gif.height = height;
  gif.globalTable = table;
  // Padded with black to 256 entries, so that every 8-bit index has a colour and the size is a
  // power of two.
  gif.globalTable.resize(256);
  gif.imageData = GifImageData(8, PackGifCodes(GifLiteralCodes(indices, 8)));
  return GifBytes(gif);
}

// The rows are written in the order given. The descriptor sets only the alpha depth and not the
// top-down bit, so a reader takes the first row as the bottom one.
std::string TgaBytes(int width, int height, int depth, const std::vector<std::uint32_t>& fileRows) {
  std::string out(12, '\0');
  out[2] = 2;  // uncompressed true colour
  PutU16(out, width);
  PutU16(out, height);
  out += static_cast<char>(depth);
  out += static_cast<char>(8);  // alpha bits
  for (std::uint32_t pixel : fileRows) {
    // Lowest byte first gives blue, green, red and, at depth 32, alpha; depth 24 stops after three
    // bytes.
    for (int shift = 0; shift < depth; shift += 8) out += static_cast<char>((pixel >> shift) & 0xFF);
  }
  return out;
}

std::string PngBytes(const PngFile& file) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(file.width), static_cast<png_uint_32>(file.height), file.bitDepth,
               file.colorType, file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t rgb : file.palette) {
    palette.push_back(
        png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // The list may be shorter than the palette; PNG treats the entries beyond it as opaque.
  if (!file.paletteAlpha.empty()) {
    png_set_tRNS(png, info, file.paletteAlpha.data(), static_cast<int>(file.paletteAlpha.size()), nullptr);
  }
  // Writes the chunks that come before the pixels, so the palette and transparency must be set by
  // now.
  png_write_info(png, info);
  // Seven passes when interlaced, otherwise one. Each pass is given all the full rows, and libpng
  // picks out the pixels it needs.
  const int passes = png_set_interlace_handling(png);
  // Derived from the samples, so it holds for every depth and colour type: 9 x 9 pixels of 16-bit
  // grey are 162 bytes, 18 to a row. The samples must fill all rows evenly.
  const std::size_t rowBytes = file.samples.size() / static_cast<std::size_t>(file.height);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < file.height; ++y) {
      png_bytep row = const_cast<png_bytep>(file.samples.data() + static_cast<std::size_t>(y) * rowBytes);
      png_write_row(png, row);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string JpegBytes(int width, int height, int components, const std::vector<std::uint8_t>& samples, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // Comes before jpeg_CreateCompress, which already reports errors through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
  // Buffer and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Needs the input colour space set above, and comes before jpeg_set_quality, whose tables it
  // would otherwise overwrite.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t rowSamples = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * rowSamples);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::string WebPBytes(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::uint8_t* encoded = nullptr;
  const std::size_t size =
      WebPEncodeLosslessBGRA(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, width * 4, &encoded);
  std::string out(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  return out;
}

std::string Jpeg2000Bytes(int width, int height, const std::vector<std::uint32_t>& pixels, bool jp2File) {
  // Three components for red, green and blue; the alpha of the pixels is not stored.
  opj_image_cmptparm_t parameters[3];
  for (opj_image_cmptparm_t& component : parameters) {
    component = opj_image_cmptparm_t{};
    component.dx = 1;
    component.dy = 1;
    component.w = static_cast<OPJ_UINT32>(width);
    component.h = static_cast<OPJ_UINT32>(height);
    component.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
  // The far corner of the image area, which opj_image_create does not derive from the component
  // sizes.
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    image->comps[0].data[i] = static_cast<OPJ_INT32>((pixels[i] >> 16) & 0xFF);
    image->comps[1].data[i] = static_cast<OPJ_INT32>((pixels[i] >> 8) & 0xFF);
    image->comps[2].data[i] = static_cast<OPJ_INT32>(pixels[i] & 0xFF);
  }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.numresolution = 1;  // tiny images have room for no more
  // The same picture either wrapped in the JP2 file format or as a bare codestream.
  opj_codec_t* codec = opj_create_compress(jp2File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  MemorySink sink;
  opj_stream_t* stream = opj_stream_default_create(OPJ_FALSE);
  // No function to free the user data, since the sink is a local that outlives the stream.
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, SinkWrite);
  opj_stream_set_skip_function(stream, SinkSkip);
  opj_stream_set_seek_function(stream, SinkSeek);
  // Each step needs the one before, so the chain stops at the first failure. The result is checked
  // only after the three handles are released, so the throw below leaks none of them.
  const bool encoded = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                       opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!encoded) throw std::runtime_error("JPEG 2000 encoding failed");
  return sink.mData;
}

// The casts keep the low 8 bits, which leaves red, green, blue for each pixel and drops the alpha.
std::vector<std::uint8_t> RgbSamples(const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> samples;
  for (std::uint32_t pixel : pixels) {
    samples.push_back(static_cast<std::uint8_t>(pixel >> 16));
    samples.push_back(static_cast<std::uint8_t>(pixel >> 8));
    samples.push_back(static_cast<std::uint8_t>(pixel));
  }
  return samples;
}

// Pairs of a path, whose folder names the format, and the file's bytes.
std::vector<std::pair<std::string, std::string>> SeedFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("gif/plain.gif",
                     SimpleGif(5, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                               {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
  GifFile interlaced;
  interlaced.width = 3;
  interlaced.height = 9;
  // There is no global table here, so the colours come from the local one alone.
  interlaced.localTable = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  interlaced.transparent = 1;
  interlaced.interlaced = true;
  std::vector<std::uint8_t> indices;
  // 27 indices for 3 x 9 pixels. With nine rows the first interlace pass has two of them, 0 and 8.
  for (int i = 0; i < 27; ++i) indices.push_back(static_cast<std::uint8_t>(i % 4));
  interlaced.imageData = GifImageData(2, PackGifCodes(GifLiteralCodes(indices, 2)));
  files.emplace_back("gif/interlaced_transparent.gif", GifBytes(interlaced));

  files.emplace_back("tga/plain.tga", TgaBytes(3, 2, 32, Pattern(3, 2, true)));

  const std::vector<std::uint32_t> rgba = Pattern(4, 3, true);
  PngFile png;
  png.width = 4;
  png.height = 3;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (std::uint32_t pixel : rgba) {
    // The shifts pick red, green, blue and alpha, the order in which PNG stores them.
    for (int shift : {16, 8, 0, 24}) png.samples.push_back(static_cast<std::uint8_t>(pixel >> shift));
  }
  files.emplace_back("png/rgba.png", PngBytes(png));
  PngFile palette;
  palette.width = 3;
  palette.height = 2;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.samples = {0, 1, 2, 2, 1, 0};
  palette.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  // Red becomes half transparent and green invisible, while blue has no entry and stays opaque.
  palette.paletteAlpha = {0x80, 0x00};
  files.emplace_back("png/palette_trns.png", PngBytes(palette));
  PngFile grey;
  grey.width = 9;
  grey.height = 9;
  grey.colorType = PNG_COLOR_TYPE_GRAY;
  grey.bitDepth = 16;
  grey.interlaced = true;
  for (int i = 0; i < 81; ++i) {
    // PNG stores 16-bit samples high byte first. The largest value, 80 * 3 = 240, still fits in a
    // byte.
    grey.samples.push_back(static_cast<std::uint8_t>(i * 3));
    grey.samples.push_back(static_cast<std::uint8_t>(i));
  }
  files.emplace_back("png/grey16_interlaced.png", PngBytes(grey));

  files.emplace_back("jpeg/rgb.jpg", JpegBytes(8, 8, 3, RgbSamples(Pattern(8, 8, false))));
  files.emplace_back("jpeg/grey.jpg", JpegBytes(8, 8, 1, std::vector<std::uint8_t>(64, 0x80)));
  files.emplace_back("webp/lossless.webp", WebPBytes(4, 3, rgba));
  files.emplace_back("j2k/rgb.j2k", Jpeg2000Bytes(4, 3, rgba, false));
  files.emplace_back("j2k/rgb.jp2", Jpeg2000Bytes(4, 3, rgba, true));
  files.emplace_back("ilnk/crlf.ilnk", "texture=..\\shared\\atlas.png\r\nrect=10,20,32,32\r\n");
  // Unlike the link above, it has the rectangle first, spaces after the commas, a forward slash
  // and no line end at the close.
  files.emplace_back("ilnk/lf.ilnk", "rect=0, 0, 4, 4\ntexture=../atlas.tga");
  return files;
}

}  // namespace ImageLib::test
