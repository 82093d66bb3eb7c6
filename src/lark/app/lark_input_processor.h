// nurax::lark::LarkInputProcessor, the adapter's input processor: it keeps
// the input state and turns every mouse and key call of the widget manager
// into input events for the screen system.
#pragma once

#include <memory>

#include "framework/widget/input_processor_base.h"

namespace nurax::lark {

class Input;
class ScreenSystem;

// The developer overlay is shown: no input reaches the screens.
bool input_locked();

class LarkInputProcessor : public Lark::InputProcessorBase {
 public:
  // The screen system owns the processor.
  explicit LarkInputProcessor(ScreenSystem& screen_system);
  ~LarkInputProcessor() override;

  void MouseMove(int x, int y) override;
  // The events report the input state's position, not (x, y).
  void MouseDown(int x, int y, int clickCount) override;
  void MouseUp(int x, int y, int clickCount) override;
  void MouseWheel(int delta) override;
  void MouseHover(int x, int y) override;
  void RequestHover() override;
  void KeyUp(int key) override;
  void KeyDown(int key) override;
  void KeyChar(wchar_t character) override;

  Input& input() const;
  // The screen system going away: every call is dropped from then on.
  void detach();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
