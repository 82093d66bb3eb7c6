// The developer overlay that outlines every live rectangle holder. It exists
// only while the developer property editor is on
// ("app/@use_visual_property_holders"); until the application registers one,
// instance() is null and holders register nowhere.
#pragma once

#include <vector>

namespace nurax::lark {

class RectanglePropertyHolderBase;

class LarkVisualHoldersManager {
 public:
  LarkVisualHoldersManager() = default;
  LarkVisualHoldersManager(const LarkVisualHoldersManager&) = delete;
  LarkVisualHoldersManager& operator=(const LarkVisualHoldersManager&) = delete;

  // The registered overlay, or null.
  static LarkVisualHoldersManager* instance();
  static void set_instance(LarkVisualHoldersManager* manager);

  // Forgets the holder when listed, then appends it (top-most).
  void add_holder(RectanglePropertyHolderBase* holder);
  void remove_holder(RectanglePropertyHolderBase* holder);
  // From the bottom to the top-most.
  const std::vector<RectanglePropertyHolderBase*>& holders() const { return holders_; }

  // Whether the overlay covers the window (Ctrl+H toggles it); hidden at
  // first.
  bool is_shown() const { return shown_; }
  void show() { shown_ = true; }
  void hide() { shown_ = false; }

 private:
  std::vector<RectanglePropertyHolderBase*> holders_;
  bool shown_ = false;
};

}  // namespace nurax::lark
