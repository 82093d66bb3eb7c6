/*
 * Picks one scaling kernel from the filter mode, pixel format and key case and runs it once over
 * two locked images. The two public forms differ only in the key flag they pass to one shared
 * routine, which returns with nothing written when it finds no kernel or no pixel memory. Nearest
 * neighbour kernels ignore the key, so it matters only to the filtered ones.
 */
#include "g/resample.h"

#include "g/pixel_types.h"
#include "g/scale_filtered.h"
#include "g/scale_nearest.h"

namespace nurax::g {

namespace {

// These kernels copy whole pixels, so formats of the same size share one and the channel layout
// plays no part.
ResampleKernel nearest_kernel(PelFmtId id) {
  switch (id) {
    case Rgb888::id:
      return scale_nearest_24;
    case Rgbx8888::id:
    case Rgba8888::id:
      return scale_nearest_32;
    case Rgb565::id:
    case Rgbx5551::id:
    case Rgba5551::id:
    case Rgbx4444::id:
    case Rgba4444::id:
      return scale_nearest_16;
    case pel_fmt_index8:
      return scale_nearest_8;
    default:
      return nullptr;
  }
}

ResampleKernel choose_kernel(std::int32_t mode, PelFmtId id, bool keyed) {
  // Tested before the index rule, so an index image with mode 5 gets null too.
  if (mode < 0 || mode > 4) return nullptr;
  // Palette indexes are never averaged.
  if (mode == 0 || id == pel_fmt_index8) return nearest_kernel(id);
  return filtered_kernel(mode, id, keyed);
}

void resample(bool keyed, std::int32_t new_width, std::int32_t new_height, std::int32_t mode, Image::Lock& destination,
              Image::Lock& source, std::uint32_t key, const PelFmt& format, const Image& read) {
  const ResampleKernel kernel = choose_kernel(mode, format.id(), keyed);
  if (!kernel || !destination.bits || !source.bits) return;
  // Repeating both ways, an Rgba8888 key matches with its alpha taken as
  // opaque.
  if (mode == 4 && format.id() == Rgba8888::id) key |= 0xFF000000u;
  // The kernels divide by the new sides, so both must be at least 1 by now.
  kernel(destination.bits, destination.pitch, new_width, new_height, source.bits, source.pitch, read.width(),
         read.height(), key);
}

}  // namespace

void resample_keyed(std::int32_t new_width, std::int32_t new_height, std::int32_t mode, Image::Lock& destination,
                    Image::Lock& source, std::uint32_t key, const PelFmt& format, const Image& read) {
  resample(true, new_width, new_height, mode, destination, source, key, format, read);
}

void resample_unkeyed(std::int32_t new_width, std::int32_t new_height, std::int32_t mode, Image::Lock& destination,
                      Image::Lock& source, std::uint32_t key, const PelFmt& format, const Image& read) {
  resample(false, new_width, new_height, mode, destination, source, key, format, read);
}

}  // namespace nurax::g
