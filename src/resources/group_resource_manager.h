// The application's resource manager: caches every resource by key, records
// which resources each screen group asks for, preloads groups on a ruler
// thread and loader threads with a progress value, frees low-priority
// resources when memory grows, and keeps its groups in "grm.dat".
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "resources/group.h"
#include "resources/idle_signal.h"
#include "resources/resource_descriptor.h"
#include "resources/resource_manager.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::resources {

// The loading state of one thread. The flags are written by their own
// thread and read by others.
struct ThreadState {
  // The thread has taken a job in its current load step.
  std::atomic<bool> busy{false};
  // The thread takes or creates a job that a waiting screen needs.
  std::atomic<bool> urgent{false};
  // The key whose creation runs on the thread; empty when none.
  std::string loading_key;
};

struct LoadJob {
  ResourceDescriptor descriptor;
};

struct WaitInfo {
  bool pending = false;
  std::uint64_t estimate_ms = 0;
  std::int32_t job_count = 0;
};

// Bytes.
struct MemoryUsage {
  std::uint64_t total = 0;
  std::uint64_t in_use = 0;
};

class GroupResourceManager : public ResourceManager {
 public:
  // The group that collects every request of the run; queued at priority 0.
  static constexpr const char* not_load_group_name = "#not_load#";
  // Memory limits by priority 0 to 3: above limit p, resources kept only by
  // groups of priority p may be freed.
  static constexpr std::uint64_t free_thresholds[4] = {209715200, 471859200, 524288000, 629145600};
  static constexpr std::int32_t highest_priority = 3;

  GroupResourceManager();
  // The threads must have been stopped by shutdown; should they still run,
  // they are stopped here (without the leak report).
  ~GroupResourceManager() override;

  // Life cycle (main thread) ------------------------------------------------

  // Only before start; 0 leaves all creation to the callers of get.
  void set_loader_thread_count(std::int32_t count);
  // Reads "grm.dat" from primary_path (from fallback_path when that gave no
  // group), starts the ruler and the loader threads and queues "#not_load#".
  // Saving writes to primary_path.
  void start(const std::string& primary_path, const std::string& fallback_path, std::int32_t data_stamp);
  // Stops and joins the threads, forgets groups and queue, reports the
  // resources still held elsewhere and empties the table. A second call
  // does nothing.
  void shutdown();

  // Requests (any thread) ---------------------------------------------------

  // The cached resource of the key, created when absent; failures of the
  // creation pass to the caller.
  std::shared_ptr<Resource> get(const std::string& type, const std::string& id, const std::string& extra) override;

  // Groups (main thread) ----------------------------------------------------

  std::shared_ptr<Group> get_group(const std::string& name);
  std::shared_ptr<Group> find_group(const std::string& name) const;
  void push_group(const std::string& name);
  // Does nothing on an empty stack.
  void pop_group();
  // Keeps the group loaded at priority 1 to 3, or lets it go first at 0;
  // other priorities are refused with a logged error.
  void load_group(const std::string& name, std::int32_t priority);
  void unload_group(const std::string& name);
  // Every resource of the group is in the table; false for an unknown name.
  bool is_group_loaded(const std::string& name) const;

  // Waiting (main thread) ---------------------------------------------------

  void wait_group(const std::string& name);
  // Queues the waited groups' missing resources as urgent jobs, keeps the
  // groups loaded at the top priority and fills info when given.
  void begin_wait(WaitInfo* info);
  // The weight of the urgent jobs taken since begin_wait over the weight
  // queued by it; 1.0 when nothing was queued.
  float loading_progress() const;
  // No waited group or urgent job is left and no thread creates one.
  bool is_finished() const;

  // Queries (any thread) ----------------------------------------------------

  bool is_loaded(const std::string& key) const;
  std::shared_ptr<Resource> find(const std::string& key) const;
  bool is_in_progress(const std::string& key) const;
  bool is_nested(const std::string& key) const;
  std::shared_ptr<Resource> load_resource(const ResourceDescriptor& descriptor);
  // The creation time "grm.dat" gave or the last save stored; 0 when none.
  std::uint64_t expected_time(const std::string& key) const;

  // Maintenance -------------------------------------------------------------

  // Drops empty resources so that they are created afresh, and lets the
  // others reload changed sources (main thread).
  void check_and_reload();
  void memory_usage(MemoryUsage& usage) const;
  // Frees resources of the least important groups while the total is above
  // the thresholds (the ruler calls it when memory changed).
  void clean_memory();

  // Background work ---------------------------------------------------------

  // Makes the normal jobs anew from the load queue (the ruler does it when
  // the queue changed).
  void rebuild_jobs();
  // One step of a loader: takes an urgent job, else a normal one, and
  // creates its resource unless it is there or being created. True when it
  // went through a creation (a failed one is logged and counts too).
  bool load_step();
  // Marks the thread that creates the key as urgent, unless it is the main
  // thread.
  void raise_urgent(const std::string& key);
  // The manager's threads blocked for want of work now, and the times such
  // a thread woke up (without work queued, neither moves).
  std::int32_t idle_threads() const { return ruler_signal_.waiting() + work_signal_.waiting(); }
  std::uint64_t idle_wakeups() const { return ruler_signal_.wakeups() + work_signal_.wakeups(); }

  // "grm.dat" ---------------------------------------------------------------

  // Fills the expected times and the groups from a file; a damaged, newer
  // or differently stamped file is logged and leaves what was read before.
  void load(const std::string& path);
  // Writes "grm.dat" to the path given to start, whole or not at all.
  void save();
  // One group record; read_group throws io::Failure and
  // io::IOVersionException.
  std::shared_ptr<Group> read_group(io::IStream& in) const;
  void write_group(io::OStream& out, const Group& group) const;
  // Lists every group with its resources' delays, creation times and
  // memory on the main log.
  void write_statistics();

 private:
  void ruler_func(std::stop_token stop);
  void loader_func(std::stop_token stop, std::int32_t index);
  void stop_threads();
  // The calling thread's record, made on first use (under thread_mutex_);
  // records are never removed, so the reference stays valid.
  ThreadState& thread_state();
  // expected_times_[key], entered as 0 when absent.
  std::uint64_t expected_entry(const std::string& key);
  // The expected time, or 1 when none is known.
  std::uint64_t weight_of(const std::string& key);
  // Swaps the calling thread's loading key (under thread_mutex_).
  std::string exchange_loading_key(std::string key);
  bool is_main_thread() const;
  // An urgent or a normal job waits.
  bool has_queued_jobs() const;

  // expected_times_ is read by waiting and loader threads and written by
  // save; it has a lock of its own, never held while another is taken.
  mutable std::mutex expected_mutex_;
  std::map<std::string, std::uint64_t> expected_times_;
  std::map<std::string, std::uint64_t> measured_times_;
  std::deque<std::shared_ptr<Group>> group_stack_;
  std::shared_ptr<Group> current_group_;
  std::shared_ptr<Group> not_load_group_;
  std::map<std::string, std::shared_ptr<Resource>> resources_;
  std::map<std::string, std::shared_ptr<Group>> groups_;
  std::set<std::string> nested_keys_;
  std::vector<std::shared_ptr<Group>> wait_groups_;
  std::uint64_t total_expected_ = 0;
  std::uint64_t loaded_expected_ = 0;
  std::multimap<std::int32_t, std::shared_ptr<Group>> load_queue_;
  std::string grm_path_;
  std::atomic<std::int32_t> memory_counter_{0};
  std::map<std::uint32_t, ThreadState> thread_table_;
  std::vector<std::jthread> threads_;
  std::list<LoadJob> jobs_;
  std::list<LoadJob> urgent_jobs_;
  std::map<std::string, std::uint32_t> in_progress_;
  std::atomic<bool> jobs_dirty_{false};
  // The ruler wakes when the queue or the memory changed, the loaders when
  // jobs were queued; both on the stop request.
  IdleSignal ruler_signal_;
  IdleSignal work_signal_;
  std::int32_t loader_thread_count_ = 4;
  std::uint32_t main_thread_id_ = 0;
  std::int32_t data_stamp_ = 0;
  bool shut_down_ = false;

  // Nesting order where two are held: wait before queue, wait before a
  // group's lock, wait before table, in_progress before thread, table before
  // nested; expected_mutex_ comes last of all.
  mutable std::shared_mutex queue_mutex_;
  mutable std::shared_mutex thread_mutex_;
  mutable std::shared_mutex jobs_mutex_;
  mutable std::shared_mutex wait_mutex_;
  mutable std::shared_mutex table_mutex_;
  mutable std::shared_mutex in_progress_mutex_;
  mutable std::shared_mutex nested_mutex_;
  mutable std::shared_mutex times_mutex_;
};

}  // namespace nurax::resources
