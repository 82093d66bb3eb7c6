// What the developer overlay tells about the holders it shows: keys pressed
// and characters typed over a selected holder, and selection changes. The
// overlay keeps each listener's Ctrl and Shift flags equal to its own.
#pragma once

namespace nurax::lark {

class RectanglePropertyHolderBase;

class LarkVisualHoldersEventListener {
 public:
  virtual ~LarkVisualHoldersEventListener() = default;

  virtual void on_key_down(RectanglePropertyHolderBase& /*holder*/, int /*key*/) {}
  virtual void on_key_char(RectanglePropertyHolderBase& /*holder*/, char16_t /*character*/) {}
  virtual void on_selected(RectanglePropertyHolderBase& /*holder*/) {}
  virtual void on_deselected(RectanglePropertyHolderBase& /*holder*/) {}

  void set_ctrl_down(bool down) { ctrl_down_ = down; }
  bool ctrl_down() const { return ctrl_down_; }
  void set_shift_down(bool down) { shift_down_ = down; }
  bool shift_down() const { return shift_down_; }

 private:
  bool ctrl_down_ = false;
  bool shift_down_ = false;
};

}  // namespace nurax::lark
