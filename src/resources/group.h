// A named set of resources that a screen needs, with the moment each was
// last asked for, counted from when the screen was shown.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "foundation/profile/stopwatch.h"
#include "resources/resource_descriptor.h"

namespace nurax::resources {

class Group {
 public:
  using Descriptors = std::set<ResourceDescriptor>;
  using Delays = std::map<std::string, std::uint64_t>;

  // The delay of a key the group never recorded: one hour.
  static constexpr std::uint64_t unknown_delay_ms = 3600000;

  // Empty, its clock stopped at 0.
  explicit Group(std::string name);
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  const std::string& name() const { return name_; }
  std::size_t size() const;

  // Empties the descriptors; the delays stay.
  void clear();
  // Inserts the descriptor unless its key is there, and records the clock's
  // reading as its delay either way.
  void add(const std::string& type, const std::string& id, const std::string& extra);
  // The clock starts from zero and runs.
  void restart_clock();
  std::uint64_t delay_of(const std::string& key) const;

  // Copies taken under the group's lock: other threads add to groups while
  // they are walked.
  Descriptors descriptors() const;
  Delays delays() const;

  // For readers of stored groups: a descriptor without touching the delays
  // (false when its key was there), and a delay as stored.
  bool insert(const ResourceDescriptor& descriptor);
  void set_delay(const std::string& key, std::uint64_t delay_ms);

 private:
  const std::string name_;
  mutable std::mutex lock_;
  Descriptors descriptors_;
  Delays delays_;
  Stopwatch clock_;
};

}  // namespace nurax::resources
