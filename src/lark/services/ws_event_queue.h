// The statistics' queue of formatted events, oldest first, capped in count
// and bytes (the oldest go first). Every event keeps a sequence number, so a
// sender can remove exactly what it sent even after the cap dropped some.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace nurax::lark {

// The caps: an event longer than max_event_length is refused; past
// max_events or max_queue_bytes the oldest events are dropped.
inline constexpr std::size_t ws_max_event_length = 64 * 1024;
inline constexpr std::size_t ws_max_events = 20000;
inline constexpr std::size_t ws_max_queue_bytes = std::size_t{8} << 20;

class WsEventQueue {
 public:
  // False when the event is too long (it is not queued).
  bool push_back(std::string event);
  void clear();

  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  std::size_t bytes() const { return bytes_; }
  const std::deque<std::string>& events() const { return events_; }

  // The sequence number of the oldest event.
  std::uint64_t front_sequence() const { return front_; }
  // The event numbered sequence, or the oldest one after it that is still
  // queued; null past the newest. sequence moves to the event given.
  const std::string* at_or_after(std::uint64_t& sequence) const;
  // Removes every event numbered below end.
  void pop_before(std::uint64_t end);

 private:
  void pop_front();

  std::deque<std::string> events_;
  std::uint64_t front_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace nurax::lark
