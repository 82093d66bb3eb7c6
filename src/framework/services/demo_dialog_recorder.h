// Lark::DemoDialogRecorder: the demo recorder whose playback tools ask
// through the framework's dialogs, shown modally over the widgets.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "framework/app/demo_recorder.h"

namespace Lark {

class DemoQuestionDialog;
class InputProcessorBase;
class WidgetManager;

class DemoDialogRecorder : public DemoRecorder {
 public:
  explicit DemoDialogRecorder(LarkAppBase& app);
  ~DemoDialogRecorder() override;
  DemoDialogRecorder(const DemoDialogRecorder&) = delete;
  DemoDialogRecorder& operator=(const DemoDialogRecorder&) = delete;

  // The question shown, or null.
  DemoQuestionDialog* GetQuestion() const { return mQuestion; }

  void ProcessDemo() override;
  void ApplicationEnds() override;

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
  // The question off the manager.
  void TakeDown(DemoQuestionDialog* dialog);
  // The manager's input processor back, unless another came meanwhile.
  void GiveBackGameInput();

  LarkAppBase& mApp;
  DemoQuestionDialog* mQuestion = nullptr;
  // The manager's input processor, which feeds the replayed game, held here
  // from the question's showing until the replay goes on: the keys and
  // clicks that answer it, the one that closes it among them, are the
  // question's alone.
  boost::shared_ptr<InputProcessorBase> mGameInput;
};

}  // namespace Lark
