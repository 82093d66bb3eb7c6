// The process-wide table behind one kind of wrapped framework widget: the
// kind's id counter, its wrappers by widget id, and the one listener that
// every wrapper of the kind reports to.
#pragma once

#include <map>

namespace nurax::lark::impl {

template <class Wrapper, class Listener>
class WidgetRegistry {
 public:
  // Counted from 1.
  int next_id() { return ++last_id_; }
  void enter(int id, Wrapper* wrapper) { wrappers_[id] = wrapper; }
  void remove(int id) { wrappers_.erase(id); }
  // Null once the wrapper of the id is gone.
  Wrapper* find(int id) const {
    const auto found = wrappers_.find(id);
    return found == wrappers_.end() ? nullptr : found->second;
  }
  Listener* listener() { return &listener_; }

 private:
  int last_id_ = 0;
  std::map<int, Wrapper*> wrappers_;
  Listener listener_;
};

}  // namespace nurax::lark::impl
