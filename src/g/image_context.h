// The one image context of the process: it creates the raster operations.
// Each factory is defined beside the operation it makes.
#pragma once

#include <cstdint>

#include "g/op.h"

namespace nurax::g {

class BOpAlphaK;
class OpAssignStd;
class OpDrawStd;
class UOpFillStd;
class UOpHLineStd;
class UOpLineStd;
class UOpVLineStd;

class ImageContext {
 public:
  constexpr ImageContext() = default;

  // The factories fill only the operation's own parameters; the caller sets
  // the target, destination and source (or Image::apply_from does).
  OpPtr<UOpFillStd> new_fill(std::uint32_t colour) const;
  OpPtr<UOpHLineStd> new_h_line(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t length,
                                std::uint32_t pattern) const;
  OpPtr<UOpVLineStd> new_v_line(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t length,
                                std::uint32_t pattern) const;
  OpPtr<UOpLineStd> new_line(std::uint32_t colour, float x0, float y0, float x1, float y1, std::uint32_t further) const;
  OpPtr<OpAssignStd> new_assign() const;
  OpPtr<OpDrawStd> new_draw() const;
  OpPtr<BOpAlphaK> new_alpha_k(std::uint32_t k) const;

  // Deletes an operation; null is ignored.
  static void release(Op* op) noexcept;
};

}  // namespace nurax::g
