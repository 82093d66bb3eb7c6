// The byte source a Theora clip reads its Ogg file from; the clip reads it
// on the decoding thread only.
#pragma once

#include <cstdint>
#include <string>

namespace nurax::platform {

class TheoraDataSource {
 public:
  virtual ~TheoraDataSource() = default;
  // Up to byte_count bytes; the number read, 0 at the end.
  virtual int Read(void* buffer, int byte_count) = 0;
  // A name for messages.
  virtual std::string GetName() = 0;
  // Moves to a position counted from the start.
  virtual void Seek(std::uint64_t position) = 0;
  virtual std::uint64_t GetSize() = 0;
  virtual std::uint64_t Tell() = 0;
};

}  // namespace nurax::platform
