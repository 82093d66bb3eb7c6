/*
 * Stateless arithmetic for controls and screens, apart from the random value and the display size,
 * which are read anew on every call. Some results come back through reference arguments that are
 * also inputs, so a caller that needs the old value must copy it first.
 */
#include "lark/gui/gui_math.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "framework/app/rand.h"
#include "platform/window/display.h"

namespace nurax::lark {

float random_between(float a, float b) {
  if (b <= a) return a;
  // The remainder runs from 0 to 100, giving steps of a hundredth of the range: from 10 to 20, a
  // remainder of 50 gives 15.
  return a + (b - a) * (static_cast<float>(Lark::Rand() % 101) / 100.0f);
}

std::uint32_t next_power_of_two(std::uint32_t& value) {
  constexpr std::uint32_t largest = 1u << 31;
  // std::bit_ceil is undefined when the result doesn't fit the type, so larger values must leave
  // here first.
  if (value > largest) return largest;
  // 300 becomes 512, 512 stays, and 0 becomes 1.
  value = std::bit_ceil(value);
  return value;
}

Lark::Color white_with_alpha(float fraction) {
  const float clamped = std::clamp(fraction, 0.0f, 1.0f);
  // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5, then 128.
  return Lark::Color(255, 255, 255, static_cast<int>(clamped * 255 + 0.5f));
}

bool screen_aspect_nearer(float a, float b) {
  const auto width = static_cast<float>(platform::GetSystemMetrics(platform::SM_CXSCREEN));
  const auto height = static_cast<float>(platform::GetSystemMetrics(platform::SM_CYSCREEN));
  const float aspect = width / height;
  // Strict, so a tie counts as nearer to b.
  return std::fabs(aspect - a) < std::fabs(aspect - b);
}

void fit_size(const math::Dimensions2<int>& box, math::Dimensions2<int>& size, math::Point2<int>& offset) {
  // The smaller ratio makes both sides fit: a 50x50 size in a 200x100 box has ratios 4 and 2, so
  // it becomes 100x100 at offset (50, 0).
  const float factor = std::min(static_cast<float>(box.width) / static_cast<float>(size.width),
                                static_cast<float>(box.height) / static_cast<float>(size.height));
  size.width = static_cast<int>(static_cast<float>(size.width) * factor + 0.5f);
  size.height = static_cast<int>(static_cast<float>(size.height) * factor + 0.5f);
  offset = {(box.width - size.width) / 2, (box.height - size.height) / 2};
}

void fit_size(const math::Dimensions2<float>& box, math::Dimensions2<float>& size, math::Point2<float>& offset) {
  const float factor = std::min(box.width / size.width, box.height / size.height);
  size.width *= factor;
  size.height *= factor;
  offset = {(box.width - size.width) / 2, (box.height - size.height) / 2};
}

}  // namespace nurax::lark
