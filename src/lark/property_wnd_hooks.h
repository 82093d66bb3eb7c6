// The property window's hook tables: pairs of handlers kept under ids, run
// in id order when the window calls the matching hook.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "lark/property_wnd_interface.h"

namespace nurax::lark {

template <class First, class Second>
class PropertyWndHookTable {
 public:
  // The entry's id; ids count up from 0 and are never reused.
  std::int32_t add(First first, Second second) {
    entries_.emplace(next_id_, std::make_pair(std::move(first), std::move(second)));
    return next_id_++;
  }
  void remove(std::int32_t id) { entries_.erase(id); }

  template <class... Args>
  void run_first(Args&&... args) const {
    for (const auto& [id, handlers] : entries_) {
      if (handlers.first) handlers.first(args...);
    }
  }
  template <class... Args>
  void run_second(Args&&... args) const {
    for (const auto& [id, handlers] : entries_) {
      if (handlers.second) handlers.second(args...);
    }
  }

 private:
  std::map<std::int32_t, std::pair<First, Second>> entries_;
  std::int32_t next_id_ = 0;
};

// Table 1 feeds hooks A and B, table 2 hooks C and D.
using PropertyWndHookTable1 = PropertyWndHookTable<std::function<void(std::int32_t, prop_wnd::StringList&)>,
                                                   std::function<void(std::int32_t, std::int32_t)>>;
using PropertyWndHookTable2 =
    PropertyWndHookTable<std::function<void(std::int32_t, std::int32_t, prop_wnd::StringList&)>,
                         std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>>;

}  // namespace nurax::lark
