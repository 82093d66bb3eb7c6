// The concrete input events the input processor makes: cursor buttons,
// wheel and moves, keys and characters, each tied to the processor's live
// input state; and the modifier mask.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point2.h"
#include "lark/gui/events/event.h"

namespace nurax::lark {

class Input;

// Flags in order shift, control, alt, Windows key.
struct Modifiers {
  // Every flag clear.
  Modifiers() = default;
  // Every flag set when `every`, else every flag clear.
  explicit Modifiers(bool every) : shift(every), control(every), alt(every), windows(every) {}

  bool shift = false;
  bool control = false;
  bool alt = false;
  bool windows = false;
};

// A second base of every concrete event: it refers to the processor's input
// state, which does not change while an event is dispatched.
class BasicEvent {
 public:
  explicit BasicEvent(const Input& input);
  ~BasicEvent();
  BasicEvent(const BasicEvent&) = delete;
  BasicEvent& operator=(const BasicEvent&) = delete;

 protected:
  const Input& input() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
 public:
  ~CursorEvent() override;

  // Where the cursor last moved to.
  math::Point2<int> position() const;
  bool key_down(int code) const;

 protected:
  explicit CursorEvent(const Input& input);
};

class SelectPressEvent : public CursorEvent {
 public:
  explicit SelectPressEvent(const Input& input);
  ~SelectPressEvent() override;
};

class SelectReleaseEvent : public CursorEvent {
 public:
  explicit SelectReleaseEvent(const Input& input);
  ~SelectReleaseEvent() override;
};

// A left double click.
class OpenEventA : public CursorEvent {
 public:
  explicit OpenEventA(const Input& input);
  ~OpenEventA() override;
};

class MiddlePressEvent : public CursorEvent {
 public:
  explicit MiddlePressEvent(const Input& input);
  ~MiddlePressEvent() override;
};

class MiddleReleaseEvent : public CursorEvent {
 public:
  explicit MiddleReleaseEvent(const Input& input);
  ~MiddleReleaseEvent() override;
};

class ContextPressEvent : public CursorEvent {
 public:
  explicit ContextPressEvent(const Input& input);
  ~ContextPressEvent() override;
};

class ContextReleaseEvent : public CursorEvent {
 public:
  explicit ContextReleaseEvent(const Input& input);
  ~ContextReleaseEvent() override;
};

// A right double click, made after its ContextPressEvent.
class ContextOpenEvent : public CursorEvent {
 public:
  explicit ContextOpenEvent(const Input& input);
  ~ContextOpenEvent() override;
};

// 120 per wheel step, positive away from the user.
class WheelEvent : public CursorEvent {
 public:
  WheelEvent(const Input& input, std::int32_t delta);
  ~WheelEvent() override;

  std::int32_t delta() const { return delta_; }

 private:
  std::int32_t delta_;
};

// The cursor moved by (dx, dy) to the input state's position.
class PositionEvent : public CursorEvent {
 public:
  PositionEvent(const Input& input, std::int32_t dx, std::int32_t dy);
  ~PositionEvent() override;

  math::Point2<int> movement() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
 public:
  ~KeyboardEvent() override;

  bool key_down(int code) const;
  // Shift, Control, Alt or either Windows key is down.
  bool modifier_down() const;
  // A key whose flag is set in the mask is down.
  bool modifiers_down(const Modifiers& mask) const;

 protected:
  explicit KeyboardEvent(const Input& input);
};

class KeyEvent : public KeyboardEvent {
 public:
  ~KeyEvent() override;

  // A virtual-key code.
  std::int32_t key_code() const;
  bool down() const;

 protected:
  KeyEvent(const Input& input, std::int32_t key_code, std::int32_t down);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class KeyPressEvent : public KeyEvent {
 public:
  KeyPressEvent(const Input& input, std::int32_t key_code, std::int32_t down);
  ~KeyPressEvent() override;
};

class KeyReleaseEvent : public KeyEvent {
 public:
  KeyReleaseEvent(const Input& input, std::int32_t key_code);
  ~KeyReleaseEvent() override;
};

class CharEvent : public KeyboardEvent {
 public:
  CharEvent(const Input& input, std::uint8_t character, std::uint8_t down);
  ~CharEvent() override;

  std::uint8_t character() const;
  bool down() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
