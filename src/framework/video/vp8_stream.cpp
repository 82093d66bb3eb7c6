#include "framework/video/vp8_stream.h"

#include <vpx/vp8dx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/exception.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/pak_read_file.h"
#include "framework/video/video_log.h"
#include "framework/video/vp8_copy.h"

namespace Lark {

namespace {

constexpr std::uint8_t ivf_signature[4] = {0x44, 0x4B, 0x49, 0x46};  // "DKIF"
// Time stamps in milliseconds: the first frame headers give the frame time.
constexpr int millisecond_probe_frames = 10;

std::uint16_t U16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

std::uint32_t U32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A key frame: the 3-byte frame tag (bit 0 clear), the start code, then the
// width and height in 14 bits each (the top two bits scale).
constexpr std::size_t vp8_key_frame_header_size = 10;
constexpr std::uint8_t vp8_start_code[3] = {0x9D, 0x01, 0x2A};
constexpr int vp8_macroblock_side = 16;
// Every macroblock of a key frame costs more than a bit (its two prediction
// modes have fixed odds), so a frame of n bytes holds at most 8 n of them.
constexpr std::int64_t vp8_most_macroblocks_per_byte = 8;

// Whether libvpx may take the frame: a key frame must claim a picture size
// that is allowed and that its bytes can hold. libvpx would otherwise
// allocate and decode whatever size the frame names.
bool FrameSizeFits(const std::uint8_t* frame, std::uint32_t size, int& width, int& height) {
  width = 0;
  height = 0;
  if (size < vp8_key_frame_header_size || (frame[0] & 1) != 0) return true;
  if (!std::equal(vp8_start_code, vp8_start_code + 3, frame + 3)) return true;  // libvpx refuses it
  width = U16(frame + 6) & 0x3FFF;
  height = U16(frame + 8) & 0x3FFF;
  const auto blocks = [](int side) { return (side + vp8_macroblock_side - 1) / vp8_macroblock_side; };
  const std::int64_t fillable =
      static_cast<std::int64_t>(size) * vp8_most_macroblocks_per_byte * vp8_macroblock_side * vp8_macroblock_side;
  return ImageLib::IsImageSizeAllowed(width, height) &&
         ImageLib::IsDataEnoughForImage(fillable, static_cast<std::int64_t>(blocks(width)) * vp8_macroblock_side,
                                        static_cast<std::int64_t>(blocks(height)) * vp8_macroblock_side);
}

}  // namespace

VP8Stream::VP8Stream(const std::string& path) { Open(path); }

VP8Stream::~VP8Stream() { Close(); }

void VP8Stream::NotIvf() const { NURAX_THROW(nurax::Exception, mPath + " is not an IVF file."); }

void VP8Stream::Close() {
  if (mFile) mFile.reset();
  if (mDecoderReady) vpx_codec_destroy(&mDecoder);
  mDecoderReady = false;
  mFrameIterator = nullptr;
}

void VP8Stream::Open(const std::string& path) {
  if (mFile) Close();
  mPath = path;
  mDamaged = false;
  mFile = std::make_unique<ImageLib::PakReadFile>(path);
  mFileSize = mFile->IsOpen() ? mFile->Size() : -1;
  if (mFileSize < 0) {
    mFile.reset();
    NotIvf();
  }
  ReadHeader();
  if (mDuration == 0) {
    // No frame count in the header: count the frames.
    std::uint32_t frames = 0;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;
    while (ReadFrameHeader(size, stamp) && SkipFrameData(size)) ++frames;
    mDamaged = false;
    if (!mFile->Seek(header_size)) NotIvf();
    mDuration = static_cast<float>(frames) * mFrameTime;
  }
  if (vpx_codec_dec_init(&mDecoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
    mFile.reset();
    NURAX_THROW(nurax::Exception, "Failed to initialize decoder");
  }
  mDecoderReady = true;
  InitYuvTables();
}

void VP8Stream::ReadHeader() {
  std::uint8_t header[header_size];
  if (!mFile->ReadAll(header, header_size) || !std::equal(header, header + 4, ivf_signature)) NotIvf();
  if (U16(header + 4) != 0) std::fputs("Error: Unrecognized IVF version! This file may not decode properly.\n", stderr);
  mWidth = U16(header + 12);
  mHeight = U16(header + 14);
  if (mWidth == 0 || mHeight == 0 || mWidth > max_dimension || mHeight > max_dimension) {
    video_error_log.message() << mPath << ": a frame size of " << mWidth << " x " << mHeight << " is not played";
    NotIvf();
  }
  const std::uint32_t rate = U32(header + 16);
  const std::uint32_t scale = U32(header + 20);
  mFrameCount = U32(header + 24);

  if (scale == 1 && rate == 1000) {
    mFrameTime = 0.03f;
    const std::int64_t frames_start = mFile->Tell();
    int headers = 0;
    std::uint32_t last_stamp = 0;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;
    while (headers < millisecond_probe_frames && ReadFrameHeader(size, stamp)) {
      ++headers;
      last_stamp = stamp;
      if (!SkipFrameData(size)) break;
    }
    mDamaged = false;
    // One frame leaves no interval to measure: the fallback below takes it.
    if (last_stamp > 0) {
      mFrameTime = headers > 1 ? static_cast<float>(last_stamp) / 1000.0f / static_cast<float>(headers - 1) : 0.0f;
    }
    if (!mFile->Seek(frames_start)) NotIvf();
  } else {
    const std::uint32_t half_rate = rate / 2;
    mFrameTime = half_rate == 0 ? 0.0f : static_cast<float>(scale) / static_cast<float>(half_rate);
  }
  // Nothing may divide by a frame time of 0, and the decode loop must advance.
  if (!(mFrameTime > 0) || !std::isfinite(mFrameTime)) mFrameTime = fallback_frame_time;
  mDuration = static_cast<float>(mFrameCount) * mFrameTime;
}

bool VP8Stream::ReadFrameHeader(std::uint32_t& size, std::uint32_t& stamp) {
  if (!mFile || !mFile->ReadAll(mFrameHeader, frame_header_size)) return false;
  size = U32(mFrameHeader);
  stamp = U32(mFrameHeader + 4);  // the low half of the 64-bit stamp
  const std::int64_t position = mFile->Tell();
  const std::int64_t remaining = position < 0 ? 0 : mFileSize - position;
  if (size > max_frame_size || size > remaining) {
    video_error_log.message() << mPath << ": a frame of " << size << " bytes does not fit in the file";
    mDamaged = true;
    return false;
  }
  return true;
}

bool VP8Stream::SkipFrameData(std::uint32_t size) { return mFile->Seek(mFile->Tell() + size); }

bool VP8Stream::ReadFrame() {
  std::uint32_t size = 0;
  std::uint32_t stamp = 0;
  if (!ReadFrameHeader(size, stamp)) return false;
  if (mFrameBuffer.size() < size) mFrameBuffer.resize(size);
  if (!mFile->ReadAll(mFrameBuffer.data(), size)) {
    video_error_log.message() << mPath << ": a frame of " << size << " bytes cannot be read";
    mDamaged = true;
    return false;
  }
  int width = 0;
  int height = 0;
  if (!FrameSizeFits(mFrameBuffer.data(), size, width, height)) {
    // Passed over as a frame libvpx refuses is.
    video_error_log.message() << mPath << ": a key frame of " << width << " x " << height << " in " << size
                              << " bytes is not decoded";
    return true;
  }
  // A frame libvpx refuses is passed over: the picture stays as it was.
  if (size > 0 && mDecoderReady) {
    static_cast<void>(vpx_codec_decode(&mDecoder, mFrameBuffer.data(), size, nullptr, 1));
  }
  return true;
}

bool VP8Stream::CopyFrame(Image& target) {
  if (!mDecoderReady) return false;
  mFrameIterator = nullptr;
  const vpx_image_t* picture = vpx_codec_get_frame(&mDecoder, &mFrameIterator);
  if (picture == nullptr) return false;
  if (picture->fmt != VPX_IMG_FMT_I420 && picture->fmt != VPX_IMG_FMT_YV12) return false;
  if (mAlphaOutput) {
    copy_to_texture_alpha_mode(*picture, target);
  } else {
    copy_to_texture(*picture, target);
  }
  return true;
}

}  // namespace Lark
