// The alpha-blended draw of one image over another.
#pragma once

#include "g/op.h"

namespace nurax::g {

// Applied to the destination, it lays the source rect at the target's
// top-left: sources with alpha (Rgba8888, Rgba5551, Rgba4444) blend over
// the destination by each pixel's alpha; every other source is copied as
// OpAssignStd copies it. Into an index image (id 9 or paletted) only an
// index source is copied, indexes unchanged; into other formats nothing.
class OpDrawStd : public FormatSlots<OpDrawStd, BOp> {
 public:
  OpDrawStd();
  ~OpDrawStd() override;

 protected:
  OpDrawStd(const OpDrawStd&) = default;

  void run_palette() override;
  void run_fmt9() override;

 private:
  template <class, class>
  friend class FormatSlots;
  // Applies the draw's implementation for destination type D to the source.
  template <class D>
  void run_format();
  void copy_index_source();
};

}  // namespace nurax::g
