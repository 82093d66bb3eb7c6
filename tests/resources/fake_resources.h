// Resources, loaders, a gate and a clock whose behaviour the tests of the
// resource layer choose, and a writer of "grm.dat" bytes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/profile/profile_clock.h"
#include "foundation/stream/stream.h"
#include "resources/resource.h"
#include "resources/resource_descriptor.h"
#include "resources/resource_loader.h"

namespace nurax::resources::test {

inline constexpr std::uint32_t mib = 1024 * 1024;

class FakeResource : public Resource {
 public:
  FakeResource(std::string id, std::string extra, std::uint32_t size, bool empty)
      : Resource(std::move(id), std::move(extra)), size(size), empty(empty) {}

  std::uint32_t memory_size() const override { return size; }
  bool is_empty() const override { return empty; }
  bool is_data_in_use() const override { return data_in_use; }
  void reload_if_changed() override {
    ++reloads;
    if (on_reload) on_reload();
  }

  const std::uint32_t size;
  const bool empty;
  std::atomic<bool> data_in_use{false};
  std::atomic<int> reloads{0};
  std::function<void()> on_reload;
};

// Makes FakeResources and remembers every call. The settings are made before
// the loader is registered.
class FakeLoader : public ResourceLoader {
 public:
  std::shared_ptr<Resource> create(const std::string& id, const std::string& extra) override {
    {
      const std::lock_guard lock(mutex_);
      calls_.push_back(id);
    }
    // May block, throw or ask the manager for more.
    if (during_create) during_create(id);
    const auto size = sizes.find(id);
    return std::make_shared<FakeResource>(id, extra, size != sizes.end() ? size->second : default_size,
                                          empty_ids.count(id) != 0);
  }

  std::vector<std::string> calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  int creations(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& call : calls_) n += call == id ? 1 : 0;
    return n;
  }

  std::function<void(const std::string& id)> during_create;
  std::map<std::string, std::uint32_t> sizes;
  std::uint32_t default_size = 0;
  std::set<std::string> empty_ids;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Holds the threads that pass it until it opens.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // False when fewer than n threads came within the time.
  bool wait_arrived(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// Polls until the condition holds; false after a generous time, so that a
// hang shows as a failure.
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A millisecond counter that moves only when a test moves it, safe to read
// from the manager's threads; in place for the object's lifetime.
class FakeClock : public ClockSource {
 public:
  FakeClock() { set_clock_source(this); }
  ~FakeClock() override { set_clock_source(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  bool read_time_stamp(std::int64_t&) override { return false; }
  std::int64_t performance_frequency() override { return 1000; }
  std::int64_t performance_counter() override { return now_; }
  std::uint32_t tick_count() override { return static_cast<std::uint32_t>(now_); }
  bool run_pinned(int, const std::function<void()>&) override { return false; }

  void advance_ms(std::int64_t ms) { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_{1000};
};

inline std::string key_of(const std::string& type, const std::string& id, const std::string& extra = {}) {
  return ResourceDescriptor::make_key(type, id, extra);
}

// "grm.dat" bytes written field by field, so that tests can store what the
// program never writes.
class GrmBytes {
 public:
  GrmBytes() {
    std::stringbuf header;
    io::OStream out(&header);
    out.write_header();
    bytes_ = header.str();
  }

  GrmBytes& i32(std::int32_t value) { return raw(&value, 4); }
  GrmBytes& u32(std::uint32_t value) { return raw(&value, 4); }
  GrmBytes& u64(std::uint64_t value) { return raw(&value, 8); }
  GrmBytes& text(const std::string& value) {
    u32(static_cast<std::uint32_t>(value.size()));
    bytes_ += value;
    return *this;
  }
  GrmBytes& descriptor(const std::string& type, const std::string& id, std::int32_t version = 0) {
    return i32(version).text(type).text(id).text("");
  }
  // A whole group entry of "image" descriptors with no delays.
  GrmBytes& group(const std::string& name, const std::vector<std::string>& ids, std::int32_t version = 1) {
    text(name).i32(version).text(name).u32(static_cast<std::uint32_t>(ids.size()));
    for (const std::string& id : ids) descriptor("image", id);
    if (version > 0) u32(0);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  // Values are stored as their little-endian bytes.
  GrmBytes& raw(const void* value, std::size_t size) {
    bytes_.append(static_cast<const char*>(value), size);
    return *this;
  }

  std::string bytes_;
};

}  // namespace nurax::resources::test
