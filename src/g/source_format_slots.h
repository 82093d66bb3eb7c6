// The second dispatch of operations with a source: the routine for a
// destination pixel type D is chosen by the source's format.
#pragma once

#include "g/copy_rect.h"
#include "g/image.h"
#include "g/op.h"

namespace nurax::g {

// Routes the eight pixel-type routines of the source to Derived's
// `template <class S> void run_format()`; a paletted source gives its
// entries' colours, and sources without a channel layout cannot be
// converted. Derived befriends FormatSlots.
template <class D, class Derived, class Base>
class SourceFormatSlots : public FormatSlots<Derived, Base> {
 public:
  using FormatSlots<Derived, Base>::FormatSlots;

 protected:
  void run_palette() override {
    copy_palette_entries<D>(*this->destination, this->target->left, this->target->top, *this->source,
                            this->source_rect_or_bounds());
  }
  void run_fmt12() override { this->not_implemented(); }
  void run_fmt9() override { this->not_implemented(); }
  void run_fmt10() override { this->not_implemented(); }
  void run_fmt11() override { this->not_implemented(); }
};

}  // namespace nurax::g
