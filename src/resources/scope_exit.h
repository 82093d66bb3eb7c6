// Runs a function when the scope ends, however it ends: marks set before a
// call that may throw are undone after it.
#pragma once

#include <utility>

namespace nurax::resources {

template <class Function>
class ScopeExit {
 public:
  explicit ScopeExit(Function function) : function_(std::move(function)) {}
  ~ScopeExit() { function_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Function function_;
};

}  // namespace nurax::resources
