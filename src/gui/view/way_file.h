// The readers of a sub-level's way file (its chain paths) and way-contour
// file (one further path), each a little-endian object stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logic/way/way_data.h"

namespace nurax::io {
class IStream;
}

namespace nurax::ob::gui {

// Applied to every point and anchor as read: scaled, then shifted.
struct WayTransform {
  float scale = 1.0f;
  float dx = 0.0f;
  float dy = 0.0f;
};

// More ways than this in one file are refused.
inline constexpr std::uint32_t max_way_count = 1024;
// Larger way or contour files are refused before they are read.
inline constexpr std::uint64_t max_way_file_size = 64ull << 20;

inline constexpr const char* way_file_error = "Cannot load way file.";
inline constexpr const char* contour_file_error = "Cannot load way-contour file.";

// After the stream header: uint8 version, uint32 count, then that many way
// records. Raises std::runtime_error way_file_error for a short or malformed
// file: a count above max_way_count or above what the bytes left can hold,
// a path of fewer than two points, two equal consecutive points, or a
// coordinate that is not finite after the transform.
std::vector<logic::WayData> read_way_file(io::IStream& in, const WayTransform& transform);
// After the stream header: uint8 version and one way record; the same checks,
// raising contour_file_error.
logic::WayData read_way_contour_file(io::IStream& in, const WayTransform& transform);

// Open the file (its header read on opening) with the exception mask of
// bad, fail and skipped bits, so that a file that cannot be opened raises
// the stream's own failure naming the path; then read it as above.
std::vector<logic::WayData> load_way_file(const std::string& path, const WayTransform& transform);
logic::WayData load_way_contour_file(const std::string& path, const WayTransform& transform);

}  // namespace nurax::ob::gui
