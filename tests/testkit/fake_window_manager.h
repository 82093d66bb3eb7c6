// A window manager as the desktop's programs look for one: the root
// window's _NET_SUPPORTING_WM_CHECK names a window of its own, whose own
// property names itself. It manages nothing: the keyboard stays where the
// X server puts it.
#pragma once

#include <string>

namespace nurax::test {

class FakeWindowManager {
 public:
  // Announces itself on the display; running() is false where it could not.
  explicit FakeWindowManager(const std::string& display);
  // Ends as a manager that exits does: the root's property goes too.
  ~FakeWindowManager();
  FakeWindowManager(const FakeWindowManager&) = delete;
  FakeWindowManager& operator=(const FakeWindowManager&) = delete;

  bool running() const { return display_ != nullptr; }
  // Ends as a manager that crashed: its window goes with its connection,
  // and the root's property stays, naming that window.
  void crash();

 private:
  void* display_ = nullptr;  // Display*
};

}  // namespace nurax::test
