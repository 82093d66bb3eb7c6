// Lark::DemoJumpDialog: the "Jump To Time" question of a played demo: a
// text field for the time before the demo's end (hours:minutes:seconds).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/services/demo_question_dialog.h"
#include "framework/widget/edit_widget.h"

namespace Lark {

class DemoJumpDialog : public DemoQuestionDialog, public EditListener {
 public:
  // The text typed, or none for Cancel; called once.
  using Answer = std::function<void(const std::optional<std::string>&)>;

  // The field holds lastText, selected, so that typing replaces it.
  DemoJumpDialog(const std::string& lastText, Answer answer);

  // Enter is Ok, Escape Cancel.
  void EditWidgetText(int id, const std::wstring& text) override;
  bool AllowKey(int id, int key) override;

  EditWidget& Edit() const { return static_cast<EditWidget&>(*Content()); }

 protected:
  void Ok() override;
  void Cancel() override;

 private:
  Answer mAnswer;
};

}  // namespace Lark
