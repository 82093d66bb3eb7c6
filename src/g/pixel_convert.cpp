/*
 * Turns two run-time ids into one compile-time conversion by nesting type visits; the result stays
 * 0 unless both ids match.
 */
#include "g/pixel_convert.h"

namespace nurax::g {

std::uint32_t convert_value(PelFmtId from, PelFmtId to, std::uint32_t value) {
  std::uint32_t result = 0;
  visit_pixel_type(from, [&](auto src) {
    visit_pixel_type(to, [&](auto dst) {
      using S = typename decltype(src)::type;
      using D = typename decltype(dst)::type;
      result = convert_value<D, S>(value);
    });
  });
  return result;
}

}  // namespace nurax::g
