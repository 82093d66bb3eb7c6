// "ws.dat", the statistics' state file: the unsent events, the texts posted
// once, the user id, the total time and the session number. Counts and
// lengths are checked against the bytes left before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "lark/services/ws_event_queue.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::lark {

// The posted-once texts kept at most; further ones are not recorded.
inline constexpr std::size_t ws_max_once_texts = 1000;

struct WsState {
  WsEventQueue queue;
  std::set<std::string> posted_once;
  std::string user_id;  // empty until one is read or made
  std::int64_t total_time = 0;
  std::int32_t session = 0;
};

// Reads the body that follows the stream header, field by field into state
// (the queue and the set emptied first); raises at the first damage (a
// short file, a newer block version, a count or length beyond the bytes
// left, a user id that is not one, a total time out of range), leaving what
// was read before in place. The stream must raise on failed reads.
void read_ws_state(io::IStream& in, WsState& state);

// Writes the body in the order read_ws_state reads it.
void write_ws_state(io::OStream& out, const WsState& state);

}  // namespace nurax::lark
