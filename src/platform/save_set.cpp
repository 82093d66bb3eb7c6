#include "platform/save_set.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/app_data_folders.h"
#include "platform/folders.h"

namespace nurax::platform {

namespace {

struct LeftAlone {
  std::atomic<bool> left{false};
  std::mutex lock;  // saves run on worker threads too
  std::vector<std::string> folders;
};

LeftAlone& left_alone() {
  static LeftAlone state;
  return state;
}

// The path with "." and ".." taken out, so that no spelling of it leaves or
// enters a folder unseen.
std::string normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

bool lies_in(const std::string& path, const std::string& folder) {
  return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/');
}

}  // namespace

void leave_save_set_alone() {
  LeftAlone& state = left_alone();
  const std::lock_guard guard(state.lock);
  state.folders.clear();
  for (const std::string& folder : {Lark::GetAppDataFolder(), user_config_folder()}) {
    if (folder.empty()) continue;
    std::string kept = normal(folder);
    while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
    state.folders.push_back(kept);
  }
  state.left = true;
}

bool save_set_left_alone() { return left_alone().left; }

bool passes_over_save_set(const std::string& path) {
  LeftAlone& state = left_alone();
  if (!state.left) return false;
  const std::string target = normal(path);
  const std::lock_guard guard(state.lock);
  for (const std::string& folder : state.folders) {
    if (lies_in(target, folder)) return true;
  }
  return false;
}

}  // namespace nurax::platform
