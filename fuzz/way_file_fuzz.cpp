// Way and way-contour files over arbitrary bytes after the stream header:
// the readers either give paths that make Ways and answer a few queries, or
// raise their own error. Whatever the bytes, nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/stream/stream.h"
#include "gui/view/way_file.h"
#include "logic/way/way.h"

namespace {

using nurax::ob::gui::WayTransform;

// The level builder's scale and a background shift.
const WayTransform level{0.78125f, 5.0f, 7.0f};

void touch(const nurax::ob::logic::WayData& data) {
  const nurax::ob::logic::Way way(data);
  (void)way.distance_at(way.end_position());
  (void)way.layer_at(0);
}

template <class Read>
void read_bytes(const std::uint8_t* data, std::size_t size, Read read) {
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  nurax::io::IStream in(&buffer);
  try {
    read(in);
  } catch (const std::runtime_error&) {
    // The reader's own refusal of a short or malformed file.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read_bytes(data, size, [](nurax::io::IStream& in) {
    for (const auto& way : nurax::ob::gui::read_way_file(in, level)) touch(way);
  });
  read_bytes(data, size, [](nurax::io::IStream& in) { touch(nurax::ob::gui::read_way_contour_file(in, level)); });
  return 0;
}
