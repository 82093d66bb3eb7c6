// The filtered resampling kernels of modes 1 to 4, `scale_filtered`: one per
// mode, pixel type and key case. Every destination pixel is the mean of a
// grid of samples one source pixel apart over its footprint in the source,
// anchored at the footprint's start; the samples on the footprint's top and
// left edges are interpolated. Whole-number shrink factors take the plain
// mean of each footprint's pixels.
#pragma once

#include <cstdint>

#include "g/pel_fmt_id.h"
#include "g/resample_kernel.h"

namespace nurax::g {

// The kernel for a mode and a pixel type (ids 1 to 8); null for any other.
// Mode 1 clamps both axes at the source's edges; mode 2 repeats the source
// horizontally, mode 3 vertically, mode 4 in both directions. Keyed kernels
// leave pixels equal to the key out of every mean and write the key where
// nothing else was found.
ResampleKernel filtered_kernel(std::int32_t mode, PelFmtId id, bool keyed);

}  // namespace nurax::g
