// The three bases of the game's screens: full screens, screens pushed over
// another, and dialogs whose title and text come from the skin and whose
// layout is shared by every dialog of one type.
#pragma once

#include <memory>
#include <string>

#include "lark/gui/basic_screen.h"
#include "lark/gui/string_spot.h"
#include "lark/gui/text_spot.h"

namespace nurax::ob::gui {

class ScreenSystem;

class BasicScreen : public lark::BasicScreen {
 public:
  // The system is not kept: the stack links the screen when it is shown.
  BasicScreen(ScreenSystem* system, const std::string& skin_key);

  // The system link typed as the game's screen system; null while the
  // screen is on none.
  ScreenSystem* screen_system() const;
};

class BasicModalScreen : public BasicScreen {
 public:
  using BasicScreen::BasicScreen;
};

class ModalScreenWithText : public BasicModalScreen {
 public:
  // Built from the dialog layout of the key's "type"; the title and the
  // text are the key's own.
  ModalScreenWithText(ScreenSystem* system, const std::string& skin_key);

  // The base drawing, then the title, then the text.
  void draw(Lark::Graphics* g) override;

  // "menu/dialogs/" followed by the "type" of the key's skin node.
  static std::string dialog_layout(const std::string& skin_key);

  const lark::StringSpot& title() const { return title_; }
  const lark::TextSpot& text() const { return text_; }

 private:
  lark::StringSpot title_;
  lark::TextSpot text_;
};

}  // namespace nurax::ob::gui
