// The copy with format conversion between any two images.
#pragma once

#include "g/op.h"

namespace nurax::g {

// Applied to the destination, it copies the source rect to the target's
// top-left: into one of the eight pixel types through a second dispatch on
// the source's format; into an index image (id 9 or paletted) only from an
// index source, indexes unchanged; into other formats nothing.
class OpAssignStd : public FormatSlots<OpAssignStd, BOp> {
 public:
  OpAssignStd();
  ~OpAssignStd() override;

 protected:
  OpAssignStd(const OpAssignStd&) = default;

  void run_palette() override;
  void run_fmt9() override;

 private:
  template <class, class>
  friend class FormatSlots;
  // Applies the copy's implementation for destination type D to the source.
  template <class D>
  void run_format();
  void copy_index_source();
};

}  // namespace nurax::g
