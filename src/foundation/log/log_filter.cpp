/*
 * Keeps a detail limit for each of three levels, and the table that finds such filters by name.
 * Lowering and raising move a limit in one direction only and clear untouched when something
 * really changes. The table fills and resets its named filters by copying the default one, and a
 * copy counts as untouched whatever its source was.
 */
#include <algorithm>
#include <cstdint>

#include "foundation/log/log.h"
#include "foundation/log/log_filter_table.h"

namespace nurax {

LogFilter::LogFilter(const LogFilter& other)
    : suspend_count(other.suspend_count),
      untouched(1),
      max_detail{other.max_detail[0], other.max_detail[1], other.max_detail[2]} {}

LogFilter& LogFilter::operator=(const LogFilter& other) {
  suspend_count = other.suspend_count;
  untouched = 1;
  for (int level = 0; level < 3; ++level) max_detail[level] = other.max_detail[level];
  return *this;
}

// Brings the chosen limits down to n - 1 at most: with n = 3 a limit of 5 becomes 2, while a limit
// of 1 stays.
void LogFilter::lower(int level_flags, int n) {
  // n - 1 of INT_MIN stays INT_MIN.
  const std::int32_t limit = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{n} - 1, INT_MIN));
  for (int level = 0; level < 3; ++level) {
    if ((level_flags & (1 << level)) != 0 && limit < max_detail[level]) {
      max_detail[level] = limit;
      untouched = 0;
    }
  }
}

void LogFilter::raise(int level_flags, int n) {
  for (int level = 0; level < 3; ++level) {
    if ((level_flags & (1 << level)) != 0 && n > max_detail[level]) {
      max_detail[level] = n;
      untouched = 0;
    }
  }
}

LogFilter& LogFilterTable::filter_for(const std::string& name) {
  if (name == "!") return global_;
  if (name == "*") return default_;
  const auto found = named_.find(name);
  // A new entry takes the default limits of this moment; later changes to the default reach it
  // only through reset_named_to_default.
  return found != named_.end() ? found->second : named_.emplace(name, default_).first->second;
}

const LogFilter* LogFilterTable::find(const std::string& name) const {
  if (name == "!") return &global_;
  if (name == "*") return &default_;
  const auto found = named_.find(name);
  return found != named_.end() ? &found->second : nullptr;
}

void LogFilterTable::reset_named_to_default() {
  // Assigned in place, not erased, because channels hold pointers to these entries.
  for (auto& entry : named_) entry.second = default_;
}

void LogFilterTable::reset() {
  global_ = LogFilter();
  default_ = LogFilter();
  reset_named_to_default();
}

}  // namespace nurax
