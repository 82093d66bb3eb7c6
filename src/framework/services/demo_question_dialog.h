// Lark::DemoQuestionDialog: the base of a played demo's questions: a plain
// dialog with a title, Ok and Cancel, and one widget of its own between
// them that takes the keyboard.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "framework/services/dialog.h"

namespace Lark {

class Font;

class DemoQuestionDialog : public Dialog {
 public:
  // The font of the questions' texts.
  static boost::shared_ptr<Font> TextFont();

  DemoQuestionDialog(const std::wstring& title, int contentHeight);
  ~DemoQuestionDialog() override;

  using Dialog::Resize;
  int GetPreferredHeight(int width) override;
  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void OrderInManagerChanged() override;
  void Resize(int x, int y, int width, int height) override;
  // Ok and Cancel give the answer.
  void ButtonDepress(int id) override;

  // The question's own widget, which takes the keyboard.
  Widget* Content() const { return mContent.get(); }
  // Enter answers Ok and Escape Cancel, as in the system's dialog boxes;
  // false for any other key. The content passes its keys here.
  bool AnswerKey(int key);

 protected:
  // Set by the derived class's constructor; owned here.
  void SetContent(std::unique_ptr<Widget> content) { mContent = std::move(content); }
  virtual void Ok() = 0;
  virtual void Cancel() = 0;

 private:
  std::unique_ptr<Widget> mContent;
  int mContentHeight;
};

}  // namespace Lark
