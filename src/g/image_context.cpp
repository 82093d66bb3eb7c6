/*
 * Deletes operations through their base class, relying on Op's virtual destructor.
 */
#include "g/image_context.h"

namespace nurax::g {

void ImageContext::release(Op* op) noexcept { delete op; }

}  // namespace nurax::g
