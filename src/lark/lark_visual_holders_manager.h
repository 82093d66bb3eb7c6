// The developer overlay that outlines every live rectangle holder, lets the
// developer pick holders for the property window, drag, nudge and align
// them, and undo and redo the moves. It exists only while
// "app/@use_visual_property_holders" is on: until the application registers
// one, instance() is null and holders register nowhere.
#pragma once

#include <memory>
#include <vector>

namespace Lark {
class Widget;
}  // namespace Lark

namespace nurax::lark {

class LarkVisualHoldersEventListener;
class RectanglePropertyHolderBase;

class LarkVisualHoldersManager {
 public:
  // The widget that covers the window while the overlay is shown.
  struct Impl;

  LarkVisualHoldersManager();
  // Takes the widget out of the window when it is still shown there.
  ~LarkVisualHoldersManager();
  LarkVisualHoldersManager(const LarkVisualHoldersManager&) = delete;
  LarkVisualHoldersManager& operator=(const LarkVisualHoldersManager&) = delete;

  // The registered overlay, or null.
  static LarkVisualHoldersManager* instance();
  static void set_instance(LarkVisualHoldersManager* manager);
  // The registered overlay is shown: the game's screens get no input.
  static bool is_active();

  // Forgets the holder when listed, then appends it (top-most).
  void add_holder(RectanglePropertyHolderBase* holder);
  // Also drops it from the hover, the drag, the undo and redo records and
  // its listeners.
  void remove_holder(RectanglePropertyHolderBase* holder);
  // From the bottom to the top-most.
  const std::vector<RectanglePropertyHolderBase*>& holders() const;
  // The listener takes the overlay's Ctrl state at once.
  void add_listener(RectanglePropertyHolderBase* holder, LarkVisualHoldersEventListener* listener);

  // Whether the overlay covers the window (Ctrl+H toggles it); hidden at
  // first. Showing puts the widget over the application's whole window
  // with the keyboard focus, the arrow cursor and custom cursors off;
  // hiding gives the cursor back and forgets undo and redo. Without an
  // application object only the shown flag changes.
  bool is_shown() const;
  void show();
  void hide();

  Lark::Widget& widget();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
