/*
 * Shows the marker lines in a scrolled list and answers with the index of one of them. A double
 * click, Ok and Cancel all end in Choose, which hands over the answer, while keys reach the list
 * only after the question has declined them.
 */
#include "framework/services/demo_marker_dialog.h"

#include <memory>
#include <utility>

#include "framework/app/string_conversion.h"

namespace Lark {

namespace {

constexpr int list_height = 200;

// The list, which holds the keyboard, leaves Enter and Escape to the question.
class MarkerBox : public ScrolledListWidget {
 public:
  MarkerBox(const boost::shared_ptr<Font>& font, DemoMarkerDialog& question)
      : ScrolledListWidget(0, font, &question), mQuestion(question) {}

  void KeyDown(int key) override {
    if (!mQuestion.AnswerKey(key)) ScrolledListWidget::KeyDown(key);
  }

 private:
  DemoQuestionDialog& mQuestion;
};

}  // namespace

DemoMarkerDialog::DemoMarkerDialog(const std::vector<std::string>& lines, Answer answer)
    : DemoQuestionDialog(L"Marker List", list_height), mAnswer(std::move(answer)) {
  auto list = std::make_unique<MarkerBox>(TextFont(), *this);
  // Lines go in unsorted and unfiltered, so a list index is also an index into the caller's
  // vector.
  for (const std::string& line : lines) list->AddLine(StringToWString(line));
  SetContent(std::move(list));
}

void DemoMarkerDialog::ListClicked(int /*id*/, int index, int clickCount) {
  List().SetSelect(index);
  if (clickCount == 2) Choose(static_cast<std::size_t>(index));
}

void DemoMarkerDialog::Ok() {
  const int selected = List().mSelectIdx;
  Choose(selected >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(selected)) : std::nullopt);
}

void DemoMarkerDialog::Cancel() { Choose(std::nullopt); }

// mAnswer is emptied before the call, so a second Ok, Cancel or double click finds nothing to
// call.
void DemoMarkerDialog::Choose(std::optional<std::size_t> line) {
  // The answer may delete this dialog.
  if (Answer answer = std::exchange(mAnswer, nullptr)) answer(line);
}

}  // namespace Lark
