// A window message queued by the window procedure for the loop to handle
// between updates.
#pragma once

#include "platform/win_types.h"

namespace Lark {

struct DeferredMessage {
  nurax::platform::HWND mWindow = nullptr;
  nurax::platform::UINT mMessage = 0;
  nurax::platform::WPARAM mWParam = 0;
  nurax::platform::LPARAM mLParam = 0;
};

}  // namespace Lark
