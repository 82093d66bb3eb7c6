// Lark::DemoDialogRecorder: the demo recorder whose playback tools ask
// through the framework's dialogs, shown modally over the widgets.
#pragma once

#include <string>
#include <vector>

#include "framework/app/demo_recorder.h"

namespace Lark {

class DemoQuestionDialog;

class DemoDialogRecorder : public DemoRecorder {
 public:
  explicit DemoDialogRecorder(LarkAppBase& app);
  ~DemoDialogRecorder() override;
  DemoDialogRecorder(const DemoDialogRecorder&) = delete;
  DemoDialogRecorder& operator=(const DemoDialogRecorder&) = delete;

  // The question shown, or null.
  DemoQuestionDialog* GetQuestion() const { return mQuestion; }

 protected:
  bool AskJumpTime(const std::string& lastText) override;
  bool AskMarker(const std::vector<std::string>& lines) override;

 private:
  // False, and the dialog deleted, when the application has no widget
  // manager to show it in.
  bool Show(DemoQuestionDialog* dialog);
  // Taken down, and deleted after the current step (its own button may be
  // the caller).
  void Close();

  LarkAppBase& mApp;
  DemoQuestionDialog* mQuestion = nullptr;
};

}  // namespace Lark
