// The table of log filters: the global filter "!", the default filter "*"
// and one filter per channel name.
#pragma once

#include <map>
#include <string>

#include "foundation/log/log.h"

namespace nurax {

class LogFilterTable {
 public:
  // "!" or "*" for those names, else the named filter, inserted as a copy of
  // the default filter when missing. Entries never move or go away: channels
  // keep pointers to them.
  LogFilter& filter_for(const std::string& name);
  // The named filter, or null when there is none.
  const LogFilter* find(const std::string& name) const;

  LogFilter& global() { return global_; }
  LogFilter& defaults() { return default_; }
  const LogFilter& global() const { return global_; }
  const LogFilter& defaults() const { return default_; }

  // Every named filter becomes a copy of the default filter.
  void reset_named_to_default();
  // Every filter as new (the start-up state, before any limit).
  void reset();

 private:
  LogFilter global_;
  LogFilter default_;
  std::map<std::string, LogFilter> named_;
};

}  // namespace nurax
