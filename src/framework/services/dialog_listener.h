// Lark::DialogListener: what a dialog tells its owner of its buttons.
#pragma once

namespace Lark {

class DialogListener {
 public:
  DialogListener() = default;
  DialogListener(const DialogListener&) = default;
  DialogListener& operator=(const DialogListener&) = default;
  virtual ~DialogListener() = default;

  virtual void DialogButtonPress(int /*dialogId*/, int /*buttonId*/) {}
  virtual void DialogButtonDepress(int /*dialogId*/, int /*buttonId*/) {}
};

}  // namespace Lark
