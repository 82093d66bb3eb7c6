/*
 * Draws one image over another by choosing a routine from two pixel formats. OpDrawStd::run_format
 * has the destination type D and applies an implementation built from the op to the source, which
 * supplies S; the implementation's run_format then picks the routine for that pair and the colour
 * key. Palette and id 9 slots bypass this second step and copy indexes.
 */
#include "g/op_draw_std.h"

#include "g/copy_rect.h"
#include "g/draw_rect.h"
#include "g/image.h"
#include "g/image_context.h"
#include "g/source_format_slots.h"

namespace nurax::g {

// The draw into destination type D, applied to the source: its routine is
// chosen by the source's format.
template <class D>
class OpDrawStdImplementation : public SourceFormatSlots<D, OpDrawStdImplementation<D>, OpDrawStd> {
 public:
  explicit OpDrawStdImplementation(const OpDrawStd& draw)
      : SourceFormatSlots<D, OpDrawStdImplementation<D>, OpDrawStd>(draw) {}

 private:
  template <class, class>
  friend class FormatSlots;

  template <class S>
  void run_format() {
    // The key flag is read once, to choose the run.
    const bool keyed = this->source->has_color_key();
    // The four routines share this signature, so one pointer and one call serve them all.
    void (*run)(Image&, std::int32_t, std::int32_t, Image&, const Rect&);
    if constexpr (has_alpha<S>) {
      run = keyed ? draw_rect_keyed<D, S> : draw_rect<D, S>;
    } else {
      run = keyed ? copy_rect_keyed<D, S> : copy_rect<D, S>;
    }
    // Only the target's top-left is passed on; the extent comes from the source rect.
    run(*this->destination, this->target->left, this->target->top, *this->source, this->source_rect_or_bounds());
  }
};

OpDrawStd::OpDrawStd() = default;
OpDrawStd::~OpDrawStd() = default;

void OpDrawStd::run_palette() { copy_index_source(); }
void OpDrawStd::run_fmt9() { copy_index_source(); }

void OpDrawStd::copy_index_source() {
  copy_into_index_image(*destination, target->left, target->top, *source, source_rect_or_bounds());
}

template <class D>
void OpDrawStd::run_format() {
  OpDrawStdImplementation<D> implementation(*this);
  source->apply(implementation);
}

OpPtr<OpDrawStd> ImageContext::new_draw() const { return OpPtr<OpDrawStd>(new OpDrawStd()); }

}  // namespace nurax::g
