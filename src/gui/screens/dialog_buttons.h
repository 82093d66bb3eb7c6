// The push buttons of the game's dialogs, each built on the screen's root
// control at the dialog's skin key + its path and bound to one action, and
// the small actions the dialogs share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lark/gui/image_text_push_button.h"

namespace nurax::screens {
class Screen;
}

namespace nurax::lark {
class Control;
class StringSpot;
}  // namespace nurax::lark

namespace nurax::ob::gui {

// Held by the screen, so the buttons leave the root control before it goes.
class DialogButtons {
 public:
  // A click on the button at skin_key + path runs the action.
  void add(lark::Control& root, const std::string& skin_key, const std::string& path, std::function<void()> action);
  // The button added with the path; null when none was.
  lark::ImageTextPushButton* find(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<lark::ImageTextPushButton>>> buttons_;
};

// Queues closing whatever screen is on top of the screen's system when the
// close is applied (the dialog itself); nothing while it is on none.
void close_top(screens::Screen& screen);

// A dialog's result: the callback is called with the id when one is set.
template <class ButtonId>
void raise_button_result(const std::function<void(ButtonId)>& callback, ButtonId id) {
  if (callback) callback(id);
}

// A button action raising the id through the callback as it is at the click;
// the callback must outlive the button (both belong to the dialog).
template <class ButtonId>
std::function<void()> result_action(const std::function<void(ButtonId)>& callback, ButtonId id) {
  return [&callback, id] { raise_button_result(callback, id); };
}

// Gives the spot its text and the size of it, centred on the width at the
// height y.
void place_centred_line(lark::StringSpot& spot, const std::wstring& text, int width, int y);

}  // namespace nurax::ob::gui
