#include "resources/group_resource_manager.h"

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "foundation/profile/profile.h"

namespace nurax::resources {

namespace {

// Totals and thresholds compare as signed values.
std::int64_t as_signed(std::uint64_t bytes) { return static_cast<std::int64_t>(bytes); }

}  // namespace

void GroupResourceManager::memory_usage(MemoryUsage& usage) const {
  usage = MemoryUsage{};
  const std::shared_lock lock(table_mutex_);
  for (const auto& [key, resource] : resources_) {
    const std::uint32_t size = resource->memory_size();
    usage.total += size;
    // Held by someone besides the table, or its data is: freeing it gains
    // nothing.
    if (resource->is_data_in_use() || resource.use_count() > 1) usage.in_use += size;
  }
}

void GroupResourceManager::clean_memory() {
  MemoryUsage usage;
  memory_usage(usage);
  if (usage.total == usage.in_use || as_signed(usage.total) <= as_signed(free_thresholds[0])) return;

  // Each loaded key goes to the list of the most important queued group
  // that holds it; keys of no loaded group fall to 0 through "#not_load#".
  std::array<std::vector<std::string>, 4> candidates;
  {
    const ProfileScope scope("grm_ruler_func.prepare_clean");
    std::vector<std::pair<std::int32_t, std::shared_ptr<Group>>> queue;
    {
      const std::shared_lock lock(queue_mutex_);
      queue.assign(load_queue_.begin(), load_queue_.end());
    }
    std::set<std::string> seen;
    for (auto entry = queue.rbegin(); entry != queue.rend(); ++entry) {
      const auto priority = static_cast<std::size_t>(entry->first);
      for (const ResourceDescriptor& descriptor : entry->second->descriptors()) {
        const std::string& key = descriptor.key();
        if (!seen.insert(key).second) continue;
        if (as_signed(usage.total) > as_signed(free_thresholds[priority]) && is_loaded(key)) {
          candidates[priority].push_back(key);
        }
      }
    }
  }

  const ProfileScope scope("clean_memory");
  std::int64_t total = as_signed(usage.total);
  const std::int64_t in_use = as_signed(usage.in_use);
  for (std::size_t priority = 0; priority < candidates.size(); ++priority) {
    const std::int64_t threshold = as_signed(free_thresholds[priority]);
    if (total <= threshold) continue;
    for (const std::string& key : candidates[priority]) {
      std::shared_ptr<Resource> freed;
      {
        // Once per key, so that the loaders are never held up for a pass.
        const std::unique_lock lock(table_mutex_);
        const auto found = resources_.find(key);
        if (found != resources_.end() && found->second.use_count() == 1 && !found->second->is_data_in_use()) {
          total -= found->second->memory_size();
          freed = std::move(found->second);
          resources_.erase(found);
        }
      }
      // The resource ends here, outside the lock.
      freed.reset();
      if (total < threshold || total == in_use) break;
    }
    if (total == in_use) break;
  }
}

}  // namespace nurax::resources
