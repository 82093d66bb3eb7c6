/*
 * Turns the statistics state into a stream body and back, with a version first and then the fields
 * in one fixed order. Both directions must keep that order, since no field carries a name or tag.
 * Reading puts each value through a check before it is used or stored, and relies on the queue's
 * own caps for the events.
 */
#include "lark/services/ws_state_file.h"

#include <limits>

#include "foundation/stream/io_version_exception.h"
#include "foundation/stream/stream.h"
#include "lark/services/web_statistics_text.h"

namespace nurax::lark {

namespace {

constexpr std::int32_t ws_version = 0;
// A stored queue count with this value says that the count follows.
constexpr std::uint32_t count_follows = 0xFFFFFFFEu;
constexpr std::uint32_t empty_string = 0xFFFFFFFFu;

// A count of stored strings: each takes at least its 4-byte length.
std::uint32_t checked_count(io::IStream& in, std::uint32_t count) {
  // With 40 bytes left a count of 10 passes and 11 raises.
  if (count > in.bytes_known_left() / 4) {
    NURAX_THROW(io::Failure, "ws.dat: count " + std::to_string(count) + " exceeds the file");
  }
  return count;
}

std::string read_text(io::IStream& in) {
  std::uint32_t length = 0;
  in.read_int32(length);
  std::string text;
  // The marker stands for a string without bytes. It must be tested before the limits, which it
  // would exceed.
  if (length == empty_string) return text;
  if (length > in.bytes_known_left() || length > ws_max_event_length) {
    NURAX_THROW(io::Failure, "ws.dat: string length " + std::to_string(length) + " exceeds the file or the cap");
  }
  in.read_elements(text, length);
  return text;
}

}  // namespace

void read_ws_state(io::IStream& in, WsState& state) {
  std::int32_t version = 0;
  in.read_int32(version);
  if (version > ws_version) NURAX_THROW(io::IOVersionException, version, "ws_version", ws_version);

  state.queue.clear();
  std::uint32_t count = 0;
  in.read_int32(count);
  // Writing puts the plain count: the queue holds at most 20000 events, far below the marker.
  if (count == count_follows) in.read_int32(count);
  // push_back applies the queue's caps here too, so a longer stored list loses its oldest events.
  for (std::uint32_t i = checked_count(in, count); i > 0; --i) state.queue.push_back(read_text(in));

  state.posted_once.clear();
  in.read_int32(count);
  for (std::uint32_t i = checked_count(in, count); i > 0; --i) {
    // Read even when the set is full, because the next field starts after this text.
    std::string text = read_text(in);
    if (state.posted_once.size() < ws_max_once_texts) state.posted_once.insert(std::move(text));
  }

  std::string user_id = read_text(in);
  // Checked in a local, so a bad id leaves the one in state untouched.
  if (!is_user_id(user_id)) NURAX_THROW(io::Failure, "ws.dat: the user id is not one");
  state.user_id = std::move(user_id);

  std::uint64_t total_time = 0;
  in.read_qword(total_time);
  // A larger value would turn negative in the signed field.
  if (total_time > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    NURAX_THROW(io::Failure, "ws.dat: total time out of range");
  }
  state.total_time = static_cast<std::int64_t>(total_time);
  in.read_int32(state.session);
}

void write_ws_state(io::OStream& out, const WsState& state) {
  out.write_int32(ws_version);
  out.write_int32(static_cast<std::uint32_t>(state.queue.size()));
  for (const std::string& event : state.queue.events()) out.write_block(event);
  out.write_int32(static_cast<std::uint32_t>(state.posted_once.size()));
  for (const std::string& text : state.posted_once) out.write_block(text);
  out.write_block(state.user_id);
  out.write_qword(static_cast<std::uint64_t>(state.total_time));
  out.write_int32(state.session);
}

}  // namespace nurax::lark
