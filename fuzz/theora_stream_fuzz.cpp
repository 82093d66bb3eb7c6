// Ogg/Theora files as the video kit reads them: any bytes give a stream
// whose frames decode and seek, or a refusal, within the picture cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/theora/theora_data_source.h"
#include "platform/theora/theora_stream.h"

namespace {

class MemorySource : public nurax::platform::TheoraDataSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Read(void* buffer, int byte_count) override {
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(byte_count, 0)), size_ - at_);
    std::memcpy(buffer, data_ + at_, count);
    at_ += count;
    return static_cast<int>(count);
  }
  std::string GetName() override { return "fuzz.ogv"; }
  void Seek(std::uint64_t position) override {
    at_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, size_));
  }
  std::uint64_t GetSize() override { return size_; }
  std::uint64_t Tell() override { return at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    nurax::platform::TheoraStream stream(std::make_unique<MemorySource>(data, size));
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(stream.width()) *
                                      static_cast<std::size_t>(stream.height()) * 4);
    for (int i = 0; i < 4 && stream.decode_next(picture.data(), nurax::platform::YuvWrite::opaque_colour); ++i) {
    }
    stream.seek_to_frame(stream.frame_count() / 2);
    static_cast<void>(stream.decode_next(picture.data(), nurax::platform::YuvWrite::white_alpha));
  } catch (const std::runtime_error&) {
    // A refused stream: the kit reports it to its caller.
  }
  return 0;
}
