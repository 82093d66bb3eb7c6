// Small layout and colour computations shared by controls and screens:
// powers of two for texture sizes, proportional fitting, white with an
// alpha, a random value in a range and the desktop's aspect.
#pragma once

#include <cstdint>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "framework/color.h"

namespace nurax::lark {

// a + (b - a) * (Rand() % 101) / 100, so b itself can come out; a when b is
// not above a.
float random_between(float a, float b);

// The smallest power of two from 1 to 2^31 not below the value, stored
// back. A value above 2^31 gives 2^31 and stays as it was.
std::uint32_t next_power_of_two(std::uint32_t& value);

// (255, 255, 255, alpha): the fraction clamped to [0, 1], times 255, rounded.
Lark::Color white_with_alpha(float fraction);

// Whether the primary display's width / height is strictly nearer to a
// than to b.
bool screen_aspect_nearer(float a, float b);

// Scales the size into the box keeping its proportions (sides rounded) and
// gives the offset that centres it. The size must not be empty.
void fit_size(const math::Dimensions2<int>& box, math::Dimensions2<int>& size, math::Point2<int>& offset);
// The same without rounding.
void fit_size(const math::Dimensions2<float>& box, math::Dimensions2<float>& size, math::Point2<float>& offset);

}  // namespace nurax::lark
