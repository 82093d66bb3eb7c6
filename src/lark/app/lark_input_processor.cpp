/*
 * Translates widget manager calls into event objects built over one shared Input state and passes
 * them to ScreenSystem::dispatch_event. Mouse moves and keys also update that state, which the
 * later button, wheel and character events carry. Most handlers do nothing while the overlay is
 * shown or after detach(). A dispatch can run code that detaches the processor, so the screens
 * pointer is tested again before any further use.
 */
#include "lark/app/lark_input_processor.h"

#include "lark/app/screen_system.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/lark_visual_holders_manager.h"

namespace nurax::lark {

namespace {

constexpr int wheel_step = 120;

}  // namespace

bool input_locked() {
  const LarkVisualHoldersManager* overlay = LarkVisualHoldersManager::instance();
  // With no overlay instance the input counts as unlocked.
  return overlay != nullptr && overlay->is_shown();
}

struct LarkInputProcessor::Impl {
  explicit Impl(ScreenSystem& screens) : screens(&screens) {}

  // False while the overlay takes the input or the screen system is gone.
  bool open() const { return screens != nullptr && !input_locked(); }

  // Not owned; null once detach() has run, while the input state below stays readable.
  ScreenSystem* screens;
  Input input;
};

LarkInputProcessor::LarkInputProcessor(ScreenSystem& screen_system) : impl_(std::make_unique<Impl>(screen_system)) {}

LarkInputProcessor::~LarkInputProcessor() = default;

Input& LarkInputProcessor::input() const { return impl_->input; }

void LarkInputProcessor::detach() { impl_->screens = nullptr; }

void LarkInputProcessor::MouseMove(int x, int y) {
  if (!impl_->open()) return;
  // Taken before set_cursor so that the event can carry the movement: from (10, 20) to (13, 18) it
  // reports 3 and -2.
  const math::Point2<int> old = impl_->input.cursor();
  impl_->input.set_cursor(x, y);
  impl_->screens->dispatch_event(PositionEvent(impl_->input, x - old.x, y - old.y));
  // The dispatch may have let the screen system go.
  if (impl_->screens) impl_->screens->on_mouse_move(x, y);
}

// The sign and size of clickCount choose the event. 2 sends only the open event, while -2 sends a
// context press and then a context open; values not listed are ignored.
void LarkInputProcessor::MouseDown(int, int, int clickCount) {
  if (!impl_->open()) return;
  ScreenSystem& screens = *impl_->screens;
  const Input& input = impl_->input;
  switch (clickCount) {
    case 1:
      screens.dispatch_event(SelectPressEvent(input));
      break;
    case 2:
      screens.dispatch_event(OpenEventA(input));
      break;
    case 3:
      screens.dispatch_event(MiddlePressEvent(input));
      break;
    case -1:
      screens.dispatch_event(ContextPressEvent(input));
      break;
    case -2:
      screens.dispatch_event(ContextPressEvent(input));
      // The press just sent may have detached the processor, and the local reference would not
      // show it; the member pointer does.
      if (impl_->screens) screens.dispatch_event(ContextOpenEvent(input));
      break;
    default:
      break;
  }
}

// Only 1, -1 and 3 produce a release; 2 and -2 fall to the default and send nothing.
void LarkInputProcessor::MouseUp(int, int, int clickCount) {
  if (!impl_->open()) return;
  ScreenSystem& screens = *impl_->screens;
  const Input& input = impl_->input;
  switch (clickCount) {
    case 1:
      screens.dispatch_event(SelectReleaseEvent(input));
      break;
    case -1:
      screens.dispatch_event(ContextReleaseEvent(input));
      break;
    case 3:
      screens.dispatch_event(MiddleReleaseEvent(input));
      break;
    default:
      break;
  }
}

void LarkInputProcessor::MouseWheel(int delta) {
  if (!impl_->open()) return;
  // A delta of -2 is sent as -240.
  impl_->screens->dispatch_event(WheelEvent(impl_->input, delta * wheel_step));
}

void LarkInputProcessor::MouseHover(int x, int y) {
  // Tests only the pointer, because on_mouse_hover checks input_locked() itself.
  if (impl_->screens) impl_->screens->on_mouse_hover(x, y);
}

void LarkInputProcessor::RequestHover() {
  // A refused request leaves the tooltips without the next hover; nothing
  // else depends on it.
  if (impl_->screens) static_cast<void>(impl_->screens->track_mouse_hover());
}

void LarkInputProcessor::KeyUp(int key) {
  if (!impl_->open()) return;
  // The receivers see the table as it was before this key changed.
  impl_->screens->dispatch_event(KeyReleaseEvent(impl_->input, key));
  impl_->input.set_key(key, 0);
}

void LarkInputProcessor::KeyDown(int key) {
  if (!impl_->open()) return;
  impl_->screens->dispatch_event(KeyPressEvent(impl_->input, key, 1));
  // Set after the dispatch, so receivers of a first press still find the key at 0, and those of a
  // repeated one find it at 1.
  impl_->input.set_key(key, 1);
}

void LarkInputProcessor::KeyChar(wchar_t character) {
  if (!impl_->open()) return;
  // Only the low eight bits survive: 0x0416 arrives as 0x16.
  impl_->screens->dispatch_event(CharEvent(impl_->input, static_cast<std::uint8_t>(character & 0xFF), 1));
}

}  // namespace nurax::lark
