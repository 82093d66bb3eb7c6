// The blend of one image over another with one constant weight.
#pragma once

#include <cstdint>

#include "g/op.h"

namespace nurax::g {

// Applied to the destination (one of the eight pixel types), it mixes the
// source rect into the destination at the target's top-left with the weight
// k out of 256 for every pixel, whatever the source's own alpha; source
// pixels equal to the source's colour key are left out. Index images and
// formats without channels fail on either side.
class BOpAlphaK : public FormatSlots<BOpAlphaK, BOp> {
 public:
  // Weights above 256 are held to 256, which replaces the colour.
  explicit BOpAlphaK(std::uint32_t k);
  ~BOpAlphaK() override;

  std::uint32_t k() const { return k_; }

 protected:
  BOpAlphaK(const BOpAlphaK&) = default;

  void run_palette() override;
  void run_fmt12() override;
  void run_fmt9() override;
  void run_fmt10() override;
  void run_fmt11() override;

 private:
  template <class, class>
  friend class FormatSlots;
  // Applies the blend's implementation for destination type D to the source.
  template <class D>
  void run_format();

  std::uint32_t k_;
};

}  // namespace nurax::g
