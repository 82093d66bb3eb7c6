// Lark::DemoMarkerDialog: the "Marker List" question of a played demo: the
// markers still ahead in a list with both scroll bars, one chosen by a
// double click, or selected and Ok (or Enter); Escape is Cancel.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/demo_question_dialog.h"
#include "framework/widget/list_widget.h"
#include "framework/widget/scrolled_list_widget.h"

namespace Lark {

class DemoMarkerDialog : public DemoQuestionDialog, public ListListener {
 public:
  // The index of the chosen line, or none for Cancel; called once.
  using Answer = std::function<void(std::optional<std::size_t>)>;

  DemoMarkerDialog(const std::vector<std::string>& lines, Answer answer);

  void ListClicked(int id, int index, int clickCount) override;

  // The list with its scroll bars, which takes the keyboard and the wheel.
  ScrolledListWidget& Box() const { return static_cast<ScrolledListWidget&>(*Content()); }
  ListWidget& List() const { return Box().List(); }

 protected:
  // Ok without a selected line is Cancel.
  void Ok() override;
  void Cancel() override;

 private:
  void Choose(std::optional<std::size_t> line);

  Answer mAnswer;
};

}  // namespace Lark
