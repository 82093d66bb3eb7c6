/*
 * Stores the cursor position and 256 key bytes that input events query.
 */
#include "lark/gui/events/input.h"

#include <array>

namespace nurax::lark {

struct Input::Impl {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::array<std::uint8_t, 256> keys{};
};

namespace {

// Both key accessors go through this check, so no code can index outside the array.
bool valid_key(int code) { return code >= 0 && code < 256; }

}  // namespace

Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

math::Point2<int> Input::cursor() const { return {impl_->x, impl_->y}; }

void Input::set_cursor(int x, int y) {
  impl_->x = x;
  impl_->y = y;
}

void Input::move_cursor(int dx, int dy) {
  impl_->x += dx;
  impl_->y += dy;
}

// Any other stored byte reads as up: after set_key(65, 2), key_down(65) is false.
bool Input::key_down(int code) const { return valid_key(code) && impl_->keys[static_cast<std::size_t>(code)] == 1; }

void Input::set_key(int code, std::uint8_t value) {
  if (valid_key(code)) impl_->keys[static_cast<std::size_t>(code)] = value;
}

}  // namespace nurax::lark
