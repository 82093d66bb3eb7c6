// The private part of the drop manager, which its drop target works on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lark/services/drop_receiver.h"
#include "platform/win_types.h"

namespace nurax::lark {

class DropTarget;

struct DropManager_Impl_ {
  std::vector<DropReceiver*> receivers;  // in the order they were added
  std::shared_ptr<DropTarget> drop_target;
  bool accepting = false;
  platform::HRESULT registration_result = -1;
  // The window registered, revoked even when the application lets go of it first.
  platform::HWND registered_window = nullptr;
  DropReceiver* current_receiver = nullptr;
  std::vector<std::string> files;  // of the drag in progress
  bool dragging = false;

  // The first receiver whose rectangle holds the point (and that takes
  // drags, when asked); null when none.
  DropReceiver* find_receiver(const DropPoint& point, bool accepting_only) const;
};

// The application's main window, which drops arrive on; null when none.
platform::HWND drop_main_window();

}  // namespace nurax::lark
