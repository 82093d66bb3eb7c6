// The root of the adapter's input events, the kinds of events (cursor,
// keyboard, activation) and the one-byte answers of a control's two
// dispatch phases.
#pragma once

#include <cstdint>
#include <memory>

namespace nurax::lark {

class Control;

namespace events {

// Receivers tell an event's kind by its dynamic type.
class Event {
 public:
  virtual ~Event();
  // The copy holds the same handler in a block of its own.
  Event(const Event& other);
  Event& operator=(const Event&) = delete;

  // The control that consumed the event, or null.
  Control* handled() const;
  // The dispatcher records the handler through the const event it passes on.
  void set_handled(Control* handler) const;

 protected:
  Event();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CursorEvent : public Event {
 public:
  ~CursorEvent() override;
};

class KeyboardEvent : public Event {
 public:
  ~KeyboardEvent() override;
};

class ActivatedEvent : public Event {
 public:
  explicit ActivatedEvent(std::int32_t value);
  ~ActivatedEvent() override;

  std::int32_t value() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CursorActivatedEvent : public ActivatedEvent {
 public:
  explicit CursorActivatedEvent(std::int32_t value);
  ~CursorActivatedEvent() override;
};

class KeyboardActivatedEvent : public ActivatedEvent {
 public:
  explicit KeyboardActivatedEvent(std::int32_t value);
  ~KeyboardActivatedEvent() override;
};

// One byte each; false until set, read and set as a bool.
class InterestFlag {
 public:
  InterestFlag() = default;
  InterestFlag(bool value) : value_(value) {}
  InterestFlag& operator=(bool value) {
    value_ = value;
    return *this;
  }
  operator bool() const { return value_; }

 private:
  bool value_ = false;
};

class HandledFlag {
 public:
  HandledFlag() = default;
  HandledFlag(bool value) : value_(value) {}
  HandledFlag& operator=(bool value) {
    value_ = value;
    return *this;
  }
  operator bool() const { return value_; }

 private:
  bool value_ = false;
};

static_assert(sizeof(InterestFlag) == 1 && sizeof(HandledFlag) == 1);

}  // namespace events
}  // namespace nurax::lark
