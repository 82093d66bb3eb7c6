/*
 * Holds the state behind the input events: the handler in the root event and a value in the
 * activation events. Each level keeps its own Impl block.
 */
#include "lark/gui/events/event.h"

namespace nurax::lark::events {

struct Event::Impl {
  Control* handler = nullptr;
};

Event::Event() : impl_(std::make_unique<Impl>()) {}
Event::Event(const Event& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Event::~Event() = default;

Control* Event::handled() const { return impl_->handler; }
// Can be const because the pointer to the block is const, not the block itself. A copied event has
// its own block, so marking the copy leaves the original unhandled.
void Event::set_handled(Control* handler) const { impl_->handler = handler; }

CursorEvent::~CursorEvent() = default;
KeyboardEvent::~KeyboardEvent() = default;

struct ActivatedEvent::Impl {
  std::int32_t value;
};

ActivatedEvent::ActivatedEvent(std::int32_t value) : impl_(std::make_unique<Impl>(Impl{value})) {}
ActivatedEvent::~ActivatedEvent() = default;
std::int32_t ActivatedEvent::value() const { return impl_->value; }

CursorActivatedEvent::CursorActivatedEvent(std::int32_t value) : ActivatedEvent(value) {}
CursorActivatedEvent::~CursorActivatedEvent() = default;

KeyboardActivatedEvent::KeyboardActivatedEvent(std::int32_t value) : ActivatedEvent(value) {}
KeyboardActivatedEvent::~KeyboardActivatedEvent() = default;

}  // namespace nurax::lark::events
