/*
 * The event at index i of the deque has the number front_ + i, so removing from the front and
 * raising front_ must go together.
 */
#include "lark/services/ws_event_queue.h"

namespace nurax::lark {

bool WsEventQueue::push_back(std::string event) {
  if (event.size() > ws_max_event_length) return false;
  // Counted before the move, after which event has no reliable size.
  bytes_ += event.size();
  events_.push_back(std::move(event));
  while (events_.size() > ws_max_events || bytes_ > ws_max_queue_bytes) pop_front();
  return true;
}

void WsEventQueue::clear() {
  // Numbers go on, so a sender never mistakes a new event for one it sent.
  front_ += events_.size();
  events_.clear();
  bytes_ = 0;
}

const std::string* WsEventQueue::at_or_after(std::uint64_t& sequence) const {
  if (sequence < front_) sequence = front_;
  // With front_ 5 and three events, sequence 7 gives index 2, the newest; 8 gives null.
  const std::uint64_t index = sequence - front_;
  return index < events_.size() ? &events_[static_cast<std::size_t>(index)] : nullptr;
}

void WsEventQueue::pop_before(std::uint64_t end) {
  while (!events_.empty() && front_ < end) pop_front();
}

void WsEventQueue::pop_front() {
  bytes_ -= events_.front().size();
  events_.pop_front();
  ++front_;
}

}  // namespace nurax::lark
