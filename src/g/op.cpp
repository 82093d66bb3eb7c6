/*
 * Supplies the fallback routines behind Image::apply's dispatch: Op and BOp skip a format they do
 * not override, while UOp throws for paletted images and the four fmt routines. It also resolves
 * missing rects to whole images.
 */
#include "g/op.h"

#include "foundation/exception.h"
#include "g/image.h"
#include "g/image_context.h"

namespace nurax::g {

Op::~Op() = default;

void Op::run_palette() {}
void Op::run_fmt12() {}
void Op::run_fmt9() {}
void Op::run_fmt10() {}
void Op::run_fmt11() {}
void Op::run_rgbx4444() {}
void Op::run_rgba4444() {}
void Op::run_rgbx5551() {}
void Op::run_rgba5551() {}
void Op::run_rgb565() {}
void Op::run_rgb888() {}
void Op::run_rgba8888() {}
void Op::run_rgbx8888() {}

void Op::not_implemented() { throw_exception("NOT IMPLEMENTED"); }

UOp::~UOp() = default;

void UOp::run_palette() { not_implemented(); }
void UOp::run_fmt12() { not_implemented(); }
void UOp::run_fmt9() { not_implemented(); }
void UOp::run_fmt10() { not_implemented(); }
void UOp::run_fmt11() { not_implemented(); }

// Image::apply cuts the target by the clip rect at most, so this intersection keeps routines
// inside the image; destination must be set first.
Rect UOp::target_in_destination() const {
  const Rect whole = destination->bounds();
  return intersect(target.value_or(whole), whole);
}

BOp::~BOp() = default;

Rect BOp::source_rect_or_bounds() const { return source_rect.value_or(source->bounds()); }

void OpRelease::operator()(Op* op) const noexcept { ImageContext::release(op); }

}  // namespace nurax::g
