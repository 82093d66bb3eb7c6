#include "resources/group.h"

#include <utility>

namespace nurax::resources {

Group::Group(std::string name) : name_(std::move(name)) {
  clock_.restart(0);
  clock_.stop();
}

std::size_t Group::size() const {
  const std::lock_guard guard(lock_);
  return descriptors_.size();
}

void Group::clear() {
  const std::lock_guard guard(lock_);
  descriptors_.clear();
}

void Group::add(const std::string& type, const std::string& id, const std::string& extra) {
  ResourceDescriptor descriptor(type, id, extra);
  const std::lock_guard guard(lock_);
  delays_[descriptor.key()] = clock_.elapsed_ms();
  descriptors_.insert(std::move(descriptor));
}

void Group::restart_clock() {
  const std::lock_guard guard(lock_);
  clock_.restart(0);
  clock_.resume();
}

std::uint64_t Group::delay_of(const std::string& key) const {
  const std::lock_guard guard(lock_);
  const auto found = delays_.find(key);
  return found != delays_.end() ? found->second : unknown_delay_ms;
}

Group::Descriptors Group::descriptors() const {
  const std::lock_guard guard(lock_);
  return descriptors_;
}

Group::Delays Group::delays() const {
  const std::lock_guard guard(lock_);
  return delays_;
}

bool Group::insert(const ResourceDescriptor& descriptor) {
  const std::lock_guard guard(lock_);
  return descriptors_.insert(descriptor).second;
}

void Group::set_delay(const std::string& key, std::uint64_t delay_ms) {
  const std::lock_guard guard(lock_);
  delays_[key] = delay_ms;
}

}  // namespace nurax::resources
