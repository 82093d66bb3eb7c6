// nurax::ob::gui::DummyAnyKeyScreenControl: an invisible control that turns
// a click or the space key into one callback.
#pragma once

#include <functional>

#include "lark/gui/control.h"

namespace nurax::ob::gui {

class DummyAnyKeyScreenControl : public lark::Control {
 public:
  using Callback = std::function<void()>;

  // Adds itself to the parent; its owner sets its place and size.
  explicit DummyAnyKeyScreenControl(lark::Control* parent);
  ~DummyAnyKeyScreenControl() override;

  void set_callback(Callback callback);

 protected:
  // Select presses and every key event.
  lark::events::InterestFlag accepts_event(const lark::events::Event& event) override;
  // A select press or a space press raises the callback; other key events
  // are taken but left unhandled.
  lark::events::HandledFlag handle_event(const lark::events::Event& event) override;

 private:
  Callback callback_;
};

}  // namespace nurax::ob::gui
