/*
 * Reads chain paths from a file into checked way data. The load functions open the file, copy what
 * is left of it into memory and run the matching stream reader on that copy. Each record is read,
 * transformed and validated before it is returned, and the first failure raises an exception, so
 * callers never receive a partial list.
 */
#include "gui/view/way_file.h"

#include <cmath>
#include <sstream>

#include "foundation/exception.h"
#include "foundation/log/log.h"
#include "foundation/stream/file_stream.h"
#include "foundation/stream/stream.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {

namespace {

const LogChannel way_file_log("Gui.WayFile", log_warning_flag, 0);

constexpr int open_mode = 1;
// bad, fail and skipped bits.
constexpr int open_exception_mask = 13;
// version, point count, two points of 18 bytes, three anchors of 12 bytes.
constexpr std::uint64_t smallest_way_record = 1 + 4 + 2 * 18 + 3 * 12;

bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// A path the Way queries can walk: two points or more, anchors on the path,
// no zero-length step between consecutive points, every coordinate finite.
bool usable(const logic::WayData& way) {
  // The structural check comes first; the loops below then test only the coordinates.
  if (!logic::way_data_problem(way).empty()) return false;
  for (std::size_t i = 0; i < way.points.size(); ++i) {
    const logic::WayPoint& p = way.points[i];
    if (!finite(p.x, p.y)) return false;
    if (i > 0 && p.x == way.points[i - 1].x && p.y == way.points[i - 1].y) return false;
  }
  for (const logic::WayPosition* anchor : {&way.start_point, &way.end_point, &way.effect_point}) {
    if (!finite(anchor->x, anchor->y)) return false;
  }
  return true;
}

[[noreturn]] void refuse(const char* message, const char* why) {
  // The specific reason goes to the log only; the exception carries just the general message.
  way_file_log.message() << message << " (" << why << ")";
  throw_runtime_error(NURAX_HERE, message);
}

logic::WayData read_one(io::IStream& in, const WayTransform& transform, const char* message) {
  logic::WayData way;
  way.read(in);
  if (!in.good()) refuse(message, "the file ends inside a way");
  // Scaling must come before shifting, otherwise the offset would be scaled too: x = 10 with scale
  // 2 and dx 5 gives 25, not 30.
  way.scale(transform.scale, transform.scale);
  way.translate(transform.dx, transform.dy);
  // Checked after the transform because scaling can itself spoil a path: a factor of 0 makes all
  // points equal, and a huge one overflows to infinity.
  if (!usable(way)) refuse(message, "a way with fewer than two distinct points or a coordinate out of range");
  return way;
}

std::uint8_t read_version(io::IStream& in, const char* message) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  if (!in.good()) refuse(message, "no version");
  return version;
}

// The rest of the opened file in memory, so that every count is checked
// against the bytes that are really left.
std::string rest_of(io::IStream& in, const char* message) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const std::streamsize got = in.read_some(chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    // Tested after each chunk, so an oversized file takes up at most one chunk beyond the limit.
    if (bytes.size() > max_way_file_size) refuse(message, "the file is too large");
    // A chunk that was not filled is taken as the end of the file.
    if (got < static_cast<std::streamsize>(sizeof chunk)) break;
  }
  return bytes;
}

template <class Read>
auto load(const std::string& path, const char* message, Read read) {
  io::IFStream file(path, open_mode, open_exception_mask);
  if ((file.state() & io::fail_bit) != 0) refuse(message, path.c_str());
  // Short reads are this reader's to report, with its own message.
  file.exceptions(0);
  const std::string bytes = rest_of(file, message);
  std::stringbuf buffer(bytes, std::ios_base::in);
  io::IStream in(&buffer);
  return read(in);
}

}  // namespace

std::vector<logic::WayData> read_way_file(io::IStream& in, const WayTransform& transform) {
  // The version is read to step over its byte; its value is not examined.
  read_version(in, way_file_error);
  std::uint32_t count = 0;
  in.read_int32(count);
  if (!in.good()) refuse(way_file_error, "no way count");
  // Guards the reserve below against a forged or damaged count. The smallest record is 77 bytes,
  // so with 200 bytes left 200 / 77 = 2 ways could fit, and a count of 3 is refused.
  if (count > max_way_count || count > in.bytes_known_left() / smallest_way_record) {
    refuse(way_file_error, "more ways than the file can hold");
  }
  std::vector<logic::WayData> ways;
  ways.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) ways.push_back(read_one(in, transform, way_file_error));
  return ways;
}

logic::WayData read_way_contour_file(io::IStream& in, const WayTransform& transform) {
  // No count follows the version here: the single record comes directly after it.
  read_version(in, contour_file_error);
  return read_one(in, transform, contour_file_error);
}

std::vector<logic::WayData> load_way_file(const std::string& path, const WayTransform& transform) {
  return load(path, way_file_error, [&](io::IStream& in) { return read_way_file(in, transform); });
}

logic::WayData load_way_contour_file(const std::string& path, const WayTransform& transform) {
  return load(path, contour_file_error, [&](io::IStream& in) { return read_way_contour_file(in, transform); });
}

}  // namespace nurax::ob::gui
