// Lark::InputProcessorBase: hears every mouse and key event after the
// widgets, in manager coordinates (the adapter turns them into its events).
#pragma once

namespace Lark {

class InputProcessorBase {
 public:
  InputProcessorBase() = default;
  InputProcessorBase(const InputProcessorBase&) = delete;
  InputProcessorBase& operator=(const InputProcessorBase&) = delete;
  virtual ~InputProcessorBase() = default;

  virtual void MouseMove(int x, int y) = 0;
  // The signed count: 1 and 2 left, -1 and -2 right, 3 middle.
  virtual void MouseDown(int x, int y, int clickCount) = 0;
  virtual void MouseUp(int x, int y, int clickCount) = 0;
  virtual void MouseWheel(int delta) = 0;
  virtual void MouseHover(int x, int y) = 0;
  virtual void RequestHover() = 0;
  virtual void KeyUp(int key) = 0;
  virtual void KeyDown(int key) = 0;
  virtual void KeyChar(wchar_t character) = 0;
};

}  // namespace Lark
