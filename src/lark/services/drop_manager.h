// nurax::lark::DropManager: the process-wide file drop target of the main
// window, registered while receivers exist; a drag goes to the first added
// receiver whose rectangle holds its point.
#pragma once

#include <memory>

#include "lark/services/drop_receiver.h"

namespace nurax::platform {
class IDropTarget;
}

namespace nurax::lark {

struct DropManager_Impl_;

class DropManager {
 public:
  // Creates the manager unless one exists.
  static void create();
  // The manager, or null.
  static DropManager* instance();
  // Unregisters the window and deletes the manager, when one exists.
  static void destroy();

  DropManager(const DropManager&) = delete;
  DropManager& operator=(const DropManager&) = delete;

  // Registers the main window for drops with the first receiver (once the
  // window exists); receivers are not owned.
  void add_receiver(DropReceiver* receiver);
  // With the last receiver gone the window takes no more drops.
  void remove_receiver(DropReceiver* receiver);
  DropReceiver* current_receiver() const;
  bool dragging() const;
  void set_dragging(bool dragging);
  // on_drag_leave to the receiver that has the drag, which then has none.
  void cancel();
  // Whether the main window takes drops now.
  bool accepting() const;
  // The target the main window is registered with.
  platform::IDropTarget* drop_target() const;

 private:
  DropManager();
  ~DropManager();

  std::unique_ptr<DropManager_Impl_> impl_;
};

}  // namespace nurax::lark
