/*
 * Implements the concrete events as thin views of the live input state. Cursor position and key
 * queries go through BasicEvent to the Input object, while what belongs to a single event, such as
 * a movement, wheel delta, key code or character, is stored at construction. An event must
 * therefore not outlive its Input, and its queries are only meaningful for the moment of dispatch.
 */
#include "lark/gui/events/input_events.h"

#include "lark/gui/events/input.h"

namespace nurax::lark {

namespace {

// Virtual-key codes. Shift, Control and Alt each have one code here covering both sides of the
// keyboard, while the Windows key has one for each side.
constexpr int shift_key = 16;
constexpr int control_key = 17;
constexpr int alt_key = 18;
constexpr int left_windows_key = 91;
constexpr int right_windows_key = 92;

}  // namespace

// Not owned; the Input passed to the constructor has to live as long as the event.
struct BasicEvent::Impl {
  const Input* input;
};

BasicEvent::BasicEvent(const Input& input) : impl_(std::make_unique<Impl>(Impl{&input})) {}
BasicEvent::~BasicEvent() = default;
const Input& BasicEvent::input() const { return *impl_->input; }

CursorEvent::CursorEvent(const Input& input) : BasicEvent(input) {}
CursorEvent::~CursorEvent() = default;
// Read at the time of the call: an event kept until the cursor moves again reports the new
// position.
math::Point2<int> CursorEvent::position() const { return input().cursor(); }
bool CursorEvent::key_down(int code) const { return input().key_down(code); }

SelectPressEvent::SelectPressEvent(const Input& input) : CursorEvent(input) {}
SelectPressEvent::~SelectPressEvent() = default;
SelectReleaseEvent::SelectReleaseEvent(const Input& input) : CursorEvent(input) {}
SelectReleaseEvent::~SelectReleaseEvent() = default;
OpenEventA::OpenEventA(const Input& input) : CursorEvent(input) {}
OpenEventA::~OpenEventA() = default;
MiddlePressEvent::MiddlePressEvent(const Input& input) : CursorEvent(input) {}
MiddlePressEvent::~MiddlePressEvent() = default;
MiddleReleaseEvent::MiddleReleaseEvent(const Input& input) : CursorEvent(input) {}
MiddleReleaseEvent::~MiddleReleaseEvent() = default;
ContextPressEvent::ContextPressEvent(const Input& input) : CursorEvent(input) {}
ContextPressEvent::~ContextPressEvent() = default;
ContextReleaseEvent::ContextReleaseEvent(const Input& input) : CursorEvent(input) {}
ContextReleaseEvent::~ContextReleaseEvent() = default;
ContextOpenEvent::ContextOpenEvent(const Input& input) : CursorEvent(input) {}
ContextOpenEvent::~ContextOpenEvent() = default;

WheelEvent::WheelEvent(const Input& input, std::int32_t delta) : CursorEvent(input), delta_(delta) {}
WheelEvent::~WheelEvent() = default;

// The step is kept by value, so movement() stays fixed even though position() follows the live
// cursor.
struct PositionEvent::Impl {
  std::int32_t dx;
  std::int32_t dy;
};

PositionEvent::PositionEvent(const Input& input, std::int32_t dx, std::int32_t dy)
    : CursorEvent(input), impl_(std::make_unique<Impl>(Impl{dx, dy})) {}
PositionEvent::~PositionEvent() = default;
math::Point2<int> PositionEvent::movement() const { return {impl_->dx, impl_->dy}; }

KeyboardEvent::KeyboardEvent(const Input& input) : BasicEvent(input) {}
KeyboardEvent::~KeyboardEvent() = default;
bool KeyboardEvent::key_down(int code) const { return input().key_down(code); }

bool KeyboardEvent::modifier_down() const { return modifiers_down(Modifiers(true)); }

// One match is enough: a mask of shift and control is satisfied by Shift alone. Held keys whose
// flag is clear are ignored, so an empty mask gives false whatever is down. Either Windows key
// satisfies the windows flag.
bool KeyboardEvent::modifiers_down(const Modifiers& mask) const {
  const Input& state = input();
  return (mask.shift && state.key_down(shift_key)) || (mask.control && state.key_down(control_key)) ||
         (mask.alt && state.key_down(alt_key)) ||
         (mask.windows && (state.key_down(left_windows_key) || state.key_down(right_windows_key)));
}

struct KeyEvent::Impl {
  std::int32_t key_code;
  std::int32_t down;
};

KeyEvent::KeyEvent(const Input& input, std::int32_t key_code, std::int32_t down)
    : KeyboardEvent(input), impl_(std::make_unique<Impl>(Impl{key_code, down})) {}
KeyEvent::~KeyEvent() = default;
std::int32_t KeyEvent::key_code() const { return impl_->key_code; }
// Any nonzero value counts as down. This is the event's own record and does not consult the Input,
// unlike key_down().
bool KeyEvent::down() const { return impl_->down != 0; }

KeyPressEvent::KeyPressEvent(const Input& input, std::int32_t key_code, std::int32_t down)
    : KeyEvent(input, key_code, down) {}
KeyPressEvent::~KeyPressEvent() = default;

// Passes 0 as the down value, so down() is false for a release.
KeyReleaseEvent::KeyReleaseEvent(const Input& input, std::int32_t key_code) : KeyEvent(input, key_code, 0) {}
KeyReleaseEvent::~KeyReleaseEvent() = default;

struct CharEvent::Impl {
  std::uint8_t character;
  std::uint8_t down;
};

CharEvent::CharEvent(const Input& input, std::uint8_t character, std::uint8_t down)
    : KeyboardEvent(input), impl_(std::make_unique<Impl>(Impl{character, down})) {}
CharEvent::~CharEvent() = default;
std::uint8_t CharEvent::character() const { return impl_->character; }
bool CharEvent::down() const { return impl_->down != 0; }

}  // namespace nurax::lark
