#include "framework/services/demo_dialog_recorder.h"

#include <utility>

#include "framework/app/lark_app_base.h"
#include "framework/services/demo_jump_dialog.h"
#include "framework/services/demo_marker_dialog.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

constexpr int question_width = 320;

WidgetManager* ManagerOf(const LarkAppBase& app) { return dynamic_cast<WidgetManager*>(app.mWidgetManager.get()); }

}  // namespace

DemoDialogRecorder::DemoDialogRecorder(LarkAppBase& app) : DemoRecorder(app), mApp(app) {}

DemoDialogRecorder::~DemoDialogRecorder() {
  // The application's end took the question down already; a recorder
  // replaced while the application runs does it here.
  if (mQuestion != nullptr) {
    TakeDown(mQuestion);
    delete mQuestion;
  }
  GiveBackGameInput();
}

void DemoDialogRecorder::ApplicationEnds() {
  if (mQuestion != nullptr) {
    Close();
    CancelQuestion();
  }
  // Its owner takes it away from the manager as it goes.
  GiveBackGameInput();
}

bool DemoDialogRecorder::AskJumpTime(const std::string& lastText) {
  return Show(new DemoJumpDialog(lastText, [this](const std::optional<std::string>& text) {
    Close();
    AnswerJumpTime(text);
  }));
}

bool DemoDialogRecorder::AskMarker(const std::vector<std::string>& lines) {
  return Show(new DemoMarkerDialog(lines, [this](std::optional<std::size_t> line) {
    Close();
    AnswerMarker(line);
  }));
}

bool DemoDialogRecorder::Show(DemoQuestionDialog* dialog) {
  WidgetManager* manager = ManagerOf(mApp);
  if (manager == nullptr || mQuestion != nullptr) {
    delete dialog;
    return false;
  }
  mQuestion = dialog;
  // Placed as the application places its dialogs.
  const int height = dialog->GetPreferredHeight(question_width);
  dialog->Resize((mApp.mWidth - question_width) / 2, mApp.mHeight / 5, question_width, height);
  manager->AddWidget(dialog);
  manager->PushModalWidgetDefault(dialog);
  // A question closed this very step has not given it back yet.
  GiveBackGameInput();
  mGameInput = manager->mInputProcessor;
  manager->SetInputProcessor(nullptr);
  // After the push, which gives the focus back to its holder when the
  // question goes.
  manager->SetFocus(dialog->Content());
  return true;
}

void DemoDialogRecorder::Close() {
  DemoQuestionDialog* dialog = std::exchange(mQuestion, nullptr);
  if (dialog == nullptr) return;
  TakeDown(dialog);
  mApp.SafeDeleteWidget(dialog);
}

void DemoDialogRecorder::TakeDown(DemoQuestionDialog* dialog) {
  if (WidgetManager* manager = ManagerOf(mApp)) {
    manager->RemoveWidget(dialog);
    manager->PopModalWidget(dialog);
  }
}

void DemoDialogRecorder::GiveBackGameInput() {
  WidgetManager* manager = ManagerOf(mApp);
  if (manager != nullptr && mGameInput && !manager->mInputProcessor) manager->SetInputProcessor(mGameInput);
  mGameInput.reset();
}

void DemoDialogRecorder::ProcessDemo() {
  // The question's last key or click has been handled by now.
  if (!Asking()) GiveBackGameInput();
  DemoRecorder::ProcessDemo();
}

}  // namespace Lark
