#include "resources/group_resource_manager.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "foundation/profile/profile.h"
#include "platform/current_thread.h"
#include "resources/grm_log.h"

namespace nurax::resources {

namespace {

void lower_priority(const char* thread) {
  if (!platform::lower_current_thread_priority()) {
    grm_warning() << "the " << thread << " thread keeps the normal priority";
  }
}

}  // namespace

// Threads ---------------------------------------------------------------------

void GroupResourceManager::ruler_func(std::stop_token stop) {
  lower_priority("ruler");
  std::int32_t seen_memory_counter = 0;
  while (!stop.stop_requested()) {
    const std::uint64_t seen = ruler_signal_.count();
    try {
      if (jobs_dirty_.exchange(false)) {
        const ProfileScope scope("grm_ruler_func.rebuild_jobs");
        rebuild_jobs();
      }
      const std::int32_t memory_counter = memory_counter_;
      if (memory_counter != seen_memory_counter) {
        seen_memory_counter = memory_counter;
        clean_memory();
      }
    } catch (const std::exception& e) {
      // Reported here; the ruler goes on with its next pass.
      grm_warning() << "ruler: " << e.what();
    } catch (...) {
      grm_warning() << "ruler: unknown exception";
    }
    if (!ruler_signal_.wait(stop, seen)) break;
  }
}

void GroupResourceManager::loader_func(std::stop_token stop, std::int32_t /*index*/) {
  lower_priority("loader");
  while (!stop.stop_requested()) {
    const std::uint64_t seen = work_signal_.count();
    bool created = false;
    try {
      created = load_step();
    } catch (const std::exception& e) {
      // Reported here; the loader goes on with its next step.
      grm_warning() << "loader: " << e.what();
    } catch (...) {
      grm_warning() << "loader: unknown exception";
    }
    if (created || has_queued_jobs()) continue;
    if (!work_signal_.wait(stop, seen)) break;
  }
}

void GroupResourceManager::rebuild_jobs() {
  {
    const std::unique_lock lock(jobs_mutex_);
    jobs_.clear();
  }
  std::vector<std::pair<std::int32_t, std::shared_ptr<Group>>> queue;
  {
    const std::shared_lock lock(queue_mutex_);
    queue.assign(load_queue_.begin(), load_queue_.end());
  }
  // Highest priority first and, among equals, the group queued last: a
  // resource of several groups goes at the place of the most important.
  std::set<std::string> scheduled;
  bool queued = false;
  for (auto entry = queue.rbegin(); entry != queue.rend(); ++entry) {
    if (entry->first == 0) continue;
    for (const ResourceDescriptor& descriptor : entry->second->descriptors()) {
      const std::string& key = descriptor.key();
      if (!scheduled.insert(key).second) continue;
      if (is_loaded(key) || is_in_progress(key)) continue;
      const std::unique_lock lock(jobs_mutex_);
      jobs_.push_back(LoadJob{descriptor});
      queued = true;
    }
  }
  if (queued) work_signal_.notify();
}

bool GroupResourceManager::has_queued_jobs() const {
  {
    const std::shared_lock lock(wait_mutex_);
    if (!urgent_jobs_.empty()) return true;
  }
  const std::shared_lock lock(jobs_mutex_);
  return !jobs_.empty();
}

bool GroupResourceManager::load_step() {
  ThreadState& state = thread_state();
  state.busy = false;
  state.urgent = false;

  std::optional<LoadJob> job;
  {
    const ProfileScope scope("load_step.find_job");
    {
      const std::unique_lock lock(wait_mutex_);
      if (!urgent_jobs_.empty()) {
        // Set before the job leaves the list, so that is_finished never sees
        // neither.
        state.urgent = true;
        state.busy = true;
        job = std::move(urgent_jobs_.front());
        urgent_jobs_.pop_front();
        loaded_expected_ += weight_of(job->descriptor.key());
      }
    }
    if (!job) {
      const std::unique_lock lock(jobs_mutex_);
      if (jobs_.empty()) return false;
      state.busy = true;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    const std::string& key = job->descriptor.key();
    if (is_loaded(key)) {
      state.busy = false;
    } else if (is_in_progress(key)) {
      // The creating thread finishes it; when this was urgent, that thread
      // now is.
      if (state.urgent) raise_urgent(key);
      state.busy = false;
    }
  }
  // A job left to its creator is no longer this thread's: it may sleep.
  if (!state.busy) {
    state.urgent = false;
    return false;
  }

  const ProfileScope scope("load_step.do_job");
  try {
    static_cast<void>(load_resource(job->descriptor));
  } catch (const std::exception& e) {
    // Reported here (and by the creation itself where it reports); the job
    // is dropped.
    grm_warning() << "job dropped: " << job->descriptor.key() << ": " << e.what();
  } catch (...) {
    grm_warning() << "job dropped: " << job->descriptor.key() << ": unknown exception";
  }
  return true;
}

void GroupResourceManager::raise_urgent(const std::string& key) {
  const std::shared_lock progress_lock(in_progress_mutex_);
  const auto creating = in_progress_.find(key);
  if (creating == in_progress_.end() || creating->second == main_thread_id_) return;
  const std::shared_lock thread_lock(thread_mutex_);
  const auto state = thread_table_.find(creating->second);
  if (state != thread_table_.end()) state->second.urgent = true;
}

// Waiting ---------------------------------------------------------------------

void GroupResourceManager::wait_group(const std::string& name) {
  std::shared_ptr<Group> group = get_group(name);
  grm_info() << "wait: " << name << ", " << group->size();
  const std::unique_lock lock(wait_mutex_);
  wait_groups_.push_back(std::move(group));
}

void GroupResourceManager::begin_wait(WaitInfo* info) {
  const std::unique_lock lock(wait_mutex_);
  total_expected_ = 0;
  loaded_expected_ = 0;
  std::set<std::string> met;
  std::int32_t job_count = 0;
  for (const std::shared_ptr<Group>& group : wait_groups_) {
    for (const ResourceDescriptor& descriptor : group->descriptors()) {
      const std::string& key = descriptor.key();
      if (!met.insert(key).second || is_loaded(key)) continue;
      urgent_jobs_.push_back(LoadJob{descriptor});
      total_expected_ += weight_of(key);
      ++job_count;
    }
  }
  for (const std::shared_ptr<Group>& group : wait_groups_) load_group(group->name(), highest_priority);
  wait_groups_.clear();
  if (job_count > 0) work_signal_.notify();

  if (info == nullptr) return;
  if (urgent_jobs_.empty()) {
    *info = WaitInfo{};
    return;
  }
  // Without loader threads the caller creates everything itself.
  const auto loaders = static_cast<std::uint64_t>(std::max<std::int32_t>(loader_thread_count_, 1));
  *info = WaitInfo{true, total_expected_ / loaders, job_count};
}

float GroupResourceManager::loading_progress() const {
  // Both counters under the lock that their writers hold, as one pair.
  const std::shared_lock lock(wait_mutex_);
  if (total_expected_ == 0) return 1.0f;
  // Jobs left over from an earlier wait may add to the loaded weight.
  return std::min(1.0f, static_cast<float>(loaded_expected_) / static_cast<float>(total_expected_));
}

bool GroupResourceManager::is_finished() const {
  {
    const std::shared_lock lock(wait_mutex_);
    if (!wait_groups_.empty() || !urgent_jobs_.empty()) return false;
  }
  const std::shared_lock lock(thread_mutex_);
  for (const auto& [thread_id, state] : thread_table_) {
    if (state.urgent) return false;
  }
  return true;
}

}  // namespace nurax::resources
