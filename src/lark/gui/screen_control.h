// nurax::lark::ScreenControl, the root control of an adapter screen: it
// knows its screen and answers every event, counting it handled for the
// screens below while its screen has the focus and is modal or on top.
// The background, the screen's key and click hooks and the modal placement
// come with the full root control.
#pragma once

#include <string>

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
  void set_modal(bool modal) { modal_ = modal; }

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;

 private:
  screens::Screen* screen_;
  bool modal_ = false;
};

}  // namespace nurax::lark
