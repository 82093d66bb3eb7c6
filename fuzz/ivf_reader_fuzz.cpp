// IVF files over arbitrary bytes: the header and its frame-time rules, the
// frame table, frames handed to libvpx and pictures copied into an image;
// then the same file played as a looping video image, which must stop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "framework/graphics/memory_image.h"
#include "framework/video/vp8_stream.h"
#include "framework/video/vp8_video_image.h"
#include "fuzz_input_file.h"

namespace {

// Pictures are copied into at most this much of an image; the reader itself
// takes the full size.
constexpr int image_side = 64;
constexpr int frames_read = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile file(".ivf");
  if (!file.Write(data, size)) return 0;
  try {
    Lark::VP8Stream stream(file.path());
    Lark::MemoryImage image(nullptr);
    image.Create(std::min(stream.GetWidth(), image_side), std::min(stream.GetHeight(), image_side));
    for (int i = 0; i < frames_read && stream.ReadFrame(); ++i) static_cast<void>(stream.CopyFrame(image));
    if (stream.GetWidth() * stream.GetHeight() > image_side * image_side) return 0;
  } catch (const std::exception&) {
    // The reader refused the file: that is its answer to bad bytes.
    return 0;
  }
  try {
    Lark::VP8VideoImage video;
    video.SetPlayMode(Lark::VideoImage::play_loop);
    video.Open(file.path());
    for (const float t : {0.0f, 0.5f, 3.0f, 1.0f, -1.0f, 2.0f}) video.SetTime(t);
  } catch (const std::exception&) {
    return 0;  // as above
  }
  return 0;
}
