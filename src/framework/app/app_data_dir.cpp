#include "framework/app/app_data_dir.h"

#include <mutex>
#include <utility>

namespace Lark {

namespace {

// Set at start-up, read by whichever thread writes output.
std::mutex prefix_mutex;
std::string prefix;

}  // namespace

void SetAppDataDir(const std::string& folder) {
  std::string value = folder;
  if (!value.empty() && value.back() != '\\' && value.back() != '/') value += '/';
  const std::lock_guard lock(prefix_mutex);
  prefix = std::move(value);
}

std::string GetAppDataDir() {
  const std::lock_guard lock(prefix_mutex);
  return prefix;
}

}  // namespace Lark
