// Lark::VP8Stream, VP8 frames read from an IVF file through the pak-aware
// file functions and decoded by libvpx.
#pragma once

#include <vpx/vpx_decoder.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/video/video_stream.h"

namespace ImageLib {
class PakReadFile;
}

namespace Lark {

class VP8Stream final : public VideoStream {
 public:
  // Limits that keep a damaged file from asking for absurd memory.
  static constexpr int max_dimension = 4096;
  static constexpr std::uint32_t max_frame_size = 32u << 20;
  static constexpr std::size_t header_size = 32;
  static constexpr std::size_t frame_header_size = 12;
  // When the header gives no usable frame time.
  static constexpr float fallback_frame_time = 1.0f / 30.0f;

  // Opens the file; throws as Open does.
  explicit VP8Stream(const std::string& path);
  ~VP8Stream() override;
  VP8Stream(const VP8Stream&) = delete;
  VP8Stream& operator=(const VP8Stream&) = delete;

  // Throws "<path> is not an IVF file." for a file that cannot be read or
  // is not IVF, and "Failed to initialize decoder".
  void Open(const std::string& path) override;
  void Close() override;
  float GetDuration() override { return mDuration; }
  float GetFrameTime() override { return mFrameTime; }
  // False at the end of the file and for a frame that does not fit in it
  // (logged; IsDamaged tells). A frame libvpx refuses still answers true.
  [[nodiscard]] bool ReadFrame() override;
  bool CopyFrame(Image& target) override;
  int GetWidth() override { return mWidth; }
  int GetHeight() override { return mHeight; }

  void SetAlphaOutput(bool alphaOutput) { mAlphaOutput = alphaOutput; }
  bool IsAlphaOutput() const { return mAlphaOutput; }
  bool IsDamaged() const { return mDamaged; }

 private:
  void ReadHeader();
  // The next frame header with a size that fits what remains of the file;
  // false at the end (damaged set when the size does not fit).
  bool ReadFrameHeader(std::uint32_t& size, std::uint32_t& stamp);
  bool SkipFrameData(std::uint32_t size);
  [[noreturn]] void NotIvf() const;

  bool mAlphaOutput = false;
  vpx_codec_ctx_t mDecoder{};
  bool mDecoderReady = false;
  vpx_codec_iter_t mFrameIterator = nullptr;
  std::uint8_t mFrameHeader[frame_header_size] = {};
  std::unique_ptr<ImageLib::PakReadFile> mFile;
  std::int64_t mFileSize = 0;
  std::vector<std::uint8_t> mFrameBuffer;
  std::uint32_t mFrameCount = 0;  // from the header; 0 when not given
  float mDuration = 0;
  float mFrameTime = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mDamaged = false;
  std::string mPath;
};

}  // namespace Lark
