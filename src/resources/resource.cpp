/*
 * Keeps reload callbacks in a map keyed by a counter that only goes up, so ids of removed
 * listeners are not reused and removing an unknown id does nothing.
 */
#include "resources/resource.h"

#include <utility>

namespace nurax::resources {

Resource::Resource(std::string id, std::string extra) : id_(std::move(id)), extra_(std::move(extra)) {}

Resource::~Resource() = default;

std::int32_t Resource::add_listener(Listener listener) {
  const std::int32_t listener_id = next_listener_id_++;
  listeners_[listener_id] = std::move(listener);
  return listener_id;
}

void Resource::remove_listener(std::int32_t listener_id) { listeners_.erase(listener_id); }

void Resource::notify_listeners() {
  for (const auto& [listener_id, listener] : listeners_) listener();
}

}  // namespace nurax::resources
