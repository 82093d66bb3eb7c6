// The fill: every pixel of the target rect set to one raw pixel value.
#pragma once

#include <cstdint>

#include "g/op.h"

namespace nurax::g {

class UOpFillStd : public FormatSlots<UOpFillStd, UOp> {
 public:
  UOpFillStd();
  explicit UOpFillStd(std::uint32_t colour);
  ~UOpFillStd() override;

  // A raw pixel of the destination's format, written as it is.
  std::uint32_t colour = 0;

 protected:
  UOpFillStd(const UOpFillStd&) = default;

 private:
  template <class, class>
  friend class FormatSlots;
  // Applies the fill's implementation for T to the destination.
  template <class T>
  void run_format();
};

}  // namespace nurax::g
