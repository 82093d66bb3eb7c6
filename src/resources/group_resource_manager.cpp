#include "resources/group_resource_manager.h"

#include <typeinfo>
#include <utility>

#include "foundation/exception.h"
#include "foundation/files/file_functions.h"
#include "foundation/profile/profile.h"
#include "foundation/profile/stopwatch.h"
#include "platform/current_thread.h"
#include "platform/thread.h"
#include "resources/grm_log.h"
#include "resources/scope_exit.h"

namespace nurax::resources {

GroupResourceManager::GroupResourceManager() : main_thread_id_(platform::current_thread_id()) {}

GroupResourceManager::~GroupResourceManager() { stop_threads(); }

// Life cycle ------------------------------------------------------------------

void GroupResourceManager::set_loader_thread_count(std::int32_t count) {
  if (threads_.empty()) loader_thread_count_ = count < 0 ? 0 : count;
}

void GroupResourceManager::start(const std::string& primary_path, const std::string& fallback_path,
                                 std::int32_t data_stamp) {
  main_thread_id_ = platform::current_thread_id();
  data_stamp_ = data_stamp;
  grm_path_ = primary_path;
  if (!primary_path.empty() && file_exists(primary_path)) load(primary_path);
  if (groups_.empty() && !fallback_path.empty() && file_exists(fallback_path)) load(fallback_path);

  // The groups are in place before the threads exist, so that nothing they
  // read is still being set up.
  not_load_group_ = get_group(not_load_group_name);
  not_load_group_->clear();
  push_group("");
  load_group(not_load_group_name, 0);

  // Each thread gets its own alternate signal stack, so that an overflow
  // there still leaves a crash report.
  threads_.emplace_back([this](std::stop_token stop) {
    const platform::AlternateSignalStack signal_stack;
    ruler_func(std::move(stop));
  });
  for (std::int32_t i = 0; i < loader_thread_count_; ++i) {
    threads_.emplace_back([this, i](std::stop_token stop) {
      const platform::AlternateSignalStack signal_stack;
      loader_func(std::move(stop), i);
    });
  }
}

void GroupResourceManager::stop_threads() {
  // Asked all at once, so that the threads end side by side.
  for (std::jthread& thread : threads_) thread.request_stop();
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

void GroupResourceManager::shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  group_stack_.clear();
  current_group_.reset();
  stop_threads();
  groups_.clear();
  {
    const std::unique_lock lock(queue_mutex_);
    load_queue_.clear();
  }

  std::map<std::string, std::uint64_t> type_totals;
  {
    const std::shared_lock lock(table_mutex_);
    for (const auto& [key, resource] : resources_) {
      const Resource& held = *resource;
      const std::uint32_t size = held.memory_size();
      type_totals[readable_type_name(typeid(held))] += size;
      if (is_nested(key) || held.is_empty()) continue;
      if (held.is_data_in_use()) resources_error() << held.id() << " data still using, size: " << size;
      if (resource.use_count() > 1) {
        resources_error() << held.id() << " ref counter: " << resource.use_count() << ", size: " << size;
      }
    }
  }
  for (const auto& [type, total] : type_totals) resources_info() << type << ":" << total;

  // Resources held only by the table end here, outside the lock.
  std::map<std::string, std::shared_ptr<Resource>> table;
  {
    const std::unique_lock lock(table_mutex_);
    table.swap(resources_);
  }
}

// Requests --------------------------------------------------------------------

std::shared_ptr<Resource> GroupResourceManager::get(const std::string& type, const std::string& id,
                                                    const std::string& extra) {
  ResourceDescriptor descriptor(type, id, extra);
  std::string loading_key;
  {
    const std::unique_lock lock(thread_mutex_);
    loading_key = thread_table_[platform::current_thread_id()].loading_key;
  }
  if (!loading_key.empty()) {
    // Asked for while another resource is created: it belongs to that one.
    const std::unique_lock lock(nested_mutex_);
    nested_keys_.insert(descriptor.key());
  } else if (is_main_thread() && current_group_) {
    // The group stack is the main thread's.
    current_group_->add(type, id, extra);
  }
  if (not_load_group_) not_load_group_->add(type, id, extra);
  return load_resource(descriptor);
}

std::shared_ptr<Resource> GroupResourceManager::load_resource(const ResourceDescriptor& descriptor) {
  const std::string& key = descriptor.key();
  if (std::shared_ptr<Resource> found = find(key)) return found;

  const std::uint32_t self = platform::current_thread_id();
  {
    const std::unique_lock lock(in_progress_mutex_);
    in_progress_[key] = self;
  }
  const std::string previous_key = exchange_loading_key(key);
  // Also when the creation throws: a key left in progress or a loading key
  // left set would hold waits and groups for ever.
  const ScopeExit end_of_creation([&] {
    exchange_loading_key(previous_key);
    {
      const std::unique_lock lock(in_progress_mutex_);
      in_progress_.erase(key);
    }
    const std::unique_lock lock(thread_mutex_);
    thread_table_[self].urgent = false;
  });

  const Stopwatch watch;
  std::shared_ptr<Resource> resource = do_load(descriptor.type(), descriptor.id(), descriptor.extra());
  const std::uint64_t elapsed_ms = watch.elapsed_ms();

  // A loader that gives nothing has nothing to cache.
  std::shared_ptr<Resource> dropped;
  if (resource) {
    const std::unique_lock lock(table_mutex_);
    const auto [stored, inserted] = resources_.try_emplace(key, resource);
    if (inserted) {
      ++memory_counter_;
      ruler_signal_.notify();
    } else {
      // Another thread created the key meanwhile: the first one stored wins.
      dropped = std::exchange(resource, stored->second);
    }
  }
  {
    const std::unique_lock lock(times_mutex_);
    measured_times_[key] = elapsed_ms;
  }
  return resource;
}

std::string GroupResourceManager::exchange_loading_key(std::string key) {
  const std::unique_lock lock(thread_mutex_);
  return std::exchange(thread_table_[platform::current_thread_id()].loading_key, std::move(key));
}

ThreadState& GroupResourceManager::thread_state() {
  const std::unique_lock lock(thread_mutex_);
  return thread_table_[platform::current_thread_id()];
}

bool GroupResourceManager::is_main_thread() const { return platform::current_thread_id() == main_thread_id_; }

// Groups ----------------------------------------------------------------------

std::shared_ptr<Group> GroupResourceManager::get_group(const std::string& name) {
  std::shared_ptr<Group>& group = groups_[name];
  if (!group) group = std::make_shared<Group>(name);
  return group;
}

std::shared_ptr<Group> GroupResourceManager::find_group(const std::string& name) const {
  const auto found = groups_.find(name);
  return found != groups_.end() ? found->second : nullptr;
}

void GroupResourceManager::push_group(const std::string& name) {
  group_stack_.push_back(get_group(name));
  current_group_ = group_stack_.back();
}

void GroupResourceManager::pop_group() {
  if (group_stack_.empty()) return;
  group_stack_.pop_back();
  current_group_ = group_stack_.empty() ? nullptr : group_stack_.back();
}

void GroupResourceManager::load_group(const std::string& name, std::int32_t priority) {
  // The priority indexes the memory thresholds.
  if (priority < 0 || priority > highest_priority) {
    resources_error() << "group " << name << ": priority " << priority << " is not 0 to " << highest_priority;
    return;
  }
  std::shared_ptr<Group> group = get_group(name);
  grm_info() << (priority != 0 ? "load: " : "unload: ") << name << ", " << group->size();

  const std::unique_lock lock(queue_mutex_);
  for (auto entry = load_queue_.begin(); entry != load_queue_.end(); ++entry) {
    if (entry->second->name() != name) continue;
    if (entry->first == priority) return;
    load_queue_.erase(entry);
    break;
  }
  // After the groups already queued at this priority.
  load_queue_.emplace(priority, std::move(group));
  jobs_dirty_ = true;
  ruler_signal_.notify();
}

void GroupResourceManager::unload_group(const std::string& name) {
  load_group(name, 0);
  ++memory_counter_;
  ruler_signal_.notify();
}

bool GroupResourceManager::is_group_loaded(const std::string& name) const {
  const std::shared_ptr<Group> group = find_group(name);
  if (!group) return false;
  for (const ResourceDescriptor& descriptor : group->descriptors()) {
    if (!is_loaded(descriptor.key())) return false;
  }
  return true;
}

// Queries ---------------------------------------------------------------------

bool GroupResourceManager::is_loaded(const std::string& key) const {
  const std::shared_lock lock(table_mutex_);
  return resources_.count(key) != 0;
}

std::shared_ptr<Resource> GroupResourceManager::find(const std::string& key) const {
  const std::shared_lock lock(table_mutex_);
  const auto found = resources_.find(key);
  return found != resources_.end() ? found->second : nullptr;
}

bool GroupResourceManager::is_in_progress(const std::string& key) const {
  const std::shared_lock lock(in_progress_mutex_);
  return in_progress_.count(key) != 0;
}

bool GroupResourceManager::is_nested(const std::string& key) const {
  const std::shared_lock lock(nested_mutex_);
  return nested_keys_.count(key) != 0;
}

std::uint64_t GroupResourceManager::expected_time(const std::string& key) const {
  const std::lock_guard lock(expected_mutex_);
  const auto found = expected_times_.find(key);
  return found != expected_times_.end() ? found->second : 0;
}

std::uint64_t GroupResourceManager::expected_entry(const std::string& key) {
  const std::lock_guard lock(expected_mutex_);
  return expected_times_[key];
}

std::uint64_t GroupResourceManager::weight_of(const std::string& key) {
  const std::uint64_t expected = expected_entry(key);
  return expected != 0 ? expected : 1;
}

// Maintenance -----------------------------------------------------------------

void GroupResourceManager::check_and_reload() {
  const ProfileScope scope("GroupResourceManager::check_and_reload");
  std::vector<std::shared_ptr<Resource>> dropped;
  {
    const std::unique_lock lock(table_mutex_);
    for (auto entry = resources_.begin(); entry != resources_.end();) {
      if (entry->second->is_empty()) {
        dropped.push_back(std::move(entry->second));
        entry = resources_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  dropped.clear();

  std::map<std::string, std::shared_ptr<Resource>> table;
  {
    const std::shared_lock lock(table_mutex_);
    table = resources_;
  }
  // What a reload asks for is recorded as nested, not in the current group.
  const ScopeExit clear_key([this] { exchange_loading_key({}); });
  for (const auto& [key, resource] : table) {
    exchange_loading_key(key);
    resource->reload_if_changed();
  }
}

}  // namespace nurax::resources
