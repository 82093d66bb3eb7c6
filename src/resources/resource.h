// The base of every loadable thing (images, fonts, animations, sounds): what
// a manager needs to know of its memory and its source.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace nurax::resources {

class Resource {
 public:
  using Listener = std::function<void()>;

  Resource(std::string id, std::string extra);
  virtual ~Resource();
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // Bytes of data the resource holds.
  virtual std::uint32_t memory_size() const { return 0; }
  // The resource holds no data (its source was missing or unreadable).
  virtual bool is_empty() const { return false; }
  // The data is referenced from outside the resource and must not be freed.
  virtual bool is_data_in_use() const { return false; }
  // Checks the source files and reloads when one changed.
  virtual void reload_if_changed() {}

  // The id the loader created it from (the localized path when a localizer
  // changed it).
  const std::string& id() const { return id_; }
  const std::string& extra() const { return extra_; }

  // Reload callbacks: add returns the id that removes it again.
  std::int32_t add_listener(Listener listener);
  void remove_listener(std::int32_t listener_id);
  // Runs every callback in ascending id order; an empty callback raises
  // std::bad_function_call. The kinds call it after they reloaded.
  void notify_listeners();

  const std::map<std::int32_t, Listener>& listeners() const { return listeners_; }

 private:
  std::string id_;
  std::string extra_;
  std::map<std::int32_t, Listener> listeners_;
  std::int32_t next_listener_id_ = 0;
};

}  // namespace nurax::resources
