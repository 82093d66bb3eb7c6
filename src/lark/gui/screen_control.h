// nurax::lark::ScreenControl, the root control of an adapter screen: it
// knows its screen and answers every event, counting it handled for the
// screens below while its screen has the focus and is modal or on top; a
// modal root centres itself on the screen. The background and the screen's
// key and click hooks come with the full root control.
#pragma once

#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "lark/gui/control.h"

namespace nurax::screens {
class Screen;
}

namespace nurax::lark {

class ScreenControl : public Control {
 public:
  ScreenControl(const std::string& skin_path, screens::Screen* screen);
  ~ScreenControl() override;

  // The screen the control was built for.
  screens::Screen* screen() const { return screen_; }
  bool modal() const { return modal_; }
  // A modal root moves to the centre of the screen.
  void set_modal(bool modal);
  // Binds the control's skin values to the new path.
  void set_skin_path(const std::string& skin_path);

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;

 private:
  screens::Screen* screen_;
  bool modal_ = false;
};

// Where a control of that size stands centred on the screen (skin screen
// size, less the screen offset); halves truncate towards zero.
math::Point2<int> centred_on_screen(const math::Dimensions2<int>& size);

}  // namespace nurax::lark
