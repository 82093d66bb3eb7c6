/*
 * Copies between images by dispatching twice: the destination's format selects D in
 * OpAssignStd::run_format, then applying an implementation to the source selects S and runs the
 * matching copy. Index destinations skip the second dispatch and go straight to
 * copy_into_index_image.
 */
#include "g/op_assign_std.h"

#include "g/copy_rect.h"
#include "g/image.h"
#include "g/image_context.h"
#include "g/source_format_slots.h"

namespace nurax::g {

// The copy into destination type D, applied to the source: its routine is
// chosen by the source's format.
template <class D>
class OpAssignStdImplementation : public SourceFormatSlots<D, OpAssignStdImplementation<D>, OpAssignStd> {
 public:
  explicit OpAssignStdImplementation(const OpAssignStd& assign)
      : SourceFormatSlots<D, OpAssignStdImplementation<D>, OpAssignStd>(assign) {}

 private:
  template <class, class>
  friend class FormatSlots;

  template <class S>
  void run_format() {
    // The key flag is read once, to choose the run.
    const auto run = this->source->has_color_key() ? copy_rect_keyed<D, S> : copy_rect<D, S>;
    run(*this->destination, this->target->left, this->target->top, *this->source, this->source_rect_or_bounds());
  }
};

OpAssignStd::OpAssignStd() = default;
OpAssignStd::~OpAssignStd() = default;

void OpAssignStd::run_palette() { copy_index_source(); }
void OpAssignStd::run_fmt9() { copy_index_source(); }

void OpAssignStd::copy_index_source() {
  copy_into_index_image(*destination, target->left, target->top, *source, source_rect_or_bounds());
}

template <class D>
void OpAssignStd::run_format() {
  // The implementation starts as a copy of this operation's target, images and source rect, and
  // can live on the stack because apply runs it before returning.
  OpAssignStdImplementation<D> implementation(*this);
  source->apply(implementation);
}

OpPtr<OpAssignStd> ImageContext::new_assign() const { return OpPtr<OpAssignStd>(new OpAssignStd()); }

void Image::assign(std::int32_t x, std::int32_t y, Image& source, const Rect* source_rect) {
  const OpPtr<OpAssignStd> op = context().new_assign();
  const Rect src = source_rect ? *source_rect : source.bounds();
  // The target takes the source rect's size, so nothing is scaled: a 20 x 10 rect copied to (5, 7)
  // gives (5, 7, 25, 17).
  const Rect target{x, y, clamp_to_int32(x + src.width()), clamp_to_int32(y + src.height())};
  apply_from(target, source, &src, *op);
}

}  // namespace nurax::g
