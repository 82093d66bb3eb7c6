// The count word before every counted sequence in the saved streams, with its
// escape for counts read from the next word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// The count before a counted sequence: a u32; on reading, the word
// 0xFFFFFFFE means that the real count follows in the next word. False when
// the stream could not give it.
void write_count(io::OStream& out, std::size_t count);
bool read_count(io::IStream& in, std::uint32_t& count);

}  // namespace nurax::ob::logic
