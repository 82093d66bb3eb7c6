/*
 * Copies palette indexes between images as plain bytes, leaving out the source's key index where
 * it has one; the second entry point lets only pel_fmt_index8 sources through to the first.
 */
#include "g/copy_rect.h"

namespace nurax::g {

void copy_indexes(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  const bool keyed = source.has_color_key();
  // Only the low byte can match an index: a key of 0x1FF is compared as 0xFF.
  const std::uint32_t key = source.color_key() & 0xFF;
  run_transfer(destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
               [=](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
                 if (!keyed) {
                   std::memmove(d, s, static_cast<std::size_t>(width));
                   return;
                 }
                 for (std::int32_t i = 0; i < width; ++i) {
                   if (s[i] != key) d[i] = s[i];
                 }
               });
}

void copy_into_index_image(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  if (source.format().id() != pel_fmt_index8) return;
  copy_indexes(destination, x, y, source, source_rect);
}

}  // namespace nurax::g
