// Way and contour files as bytes for the tests of their readers and of the
// level builder: stream header (for files), version byte, count, records.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stream/file_stream.h"
#include "foundation/stream/stream.h"
#include "logic/way/way_data.h"

namespace nurax::ob::gui::test {

// A path through the points, each visible, with no anchors.
inline logic::WayData way_through(const std::vector<std::pair<float, float>>& points) {
  std::vector<logic::WayPoint> list;
  for (const auto& [x, y] : points) list.push_back({x, y, 1, true, -1});
  return logic::WayData(list);
}

// version, count, records (no stream header).
inline void write_ways(io::OStream& out, const std::vector<logic::WayData>& ways) {
  io::write_byte(out, std::uint8_t{0});
  out.write_int32(static_cast<std::uint32_t>(ways.size()));
  for (const logic::WayData& way : ways) way.write(out);
}

inline void write_contour(io::OStream& out, const logic::WayData& way) {
  io::write_byte(out, std::uint8_t{0});
  way.write(out);
}

// The body bytes that the writer gives, without a stream header.
template <class Write>
std::string body_bytes(Write write) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  write(out);
  return buffer.str();
}

// A file with the stream header and the body the writer gives.
template <class Write>
void write_file(const std::string& path, Write write) {
  io::OFStream out(path);
  write(out);
}

}  // namespace nurax::ob::gui::test
