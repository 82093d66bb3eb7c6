#include "lark/services/drop_receiver.h"

namespace nurax::lark {

bool DropReceiver::contains(const DropPoint& point) const {
  const DropPoint corner = position();
  const DropSize size = dimensions();
  // Wide sums: a rectangle at the edge of the range does not wrap.
  return point.x >= corner.x && std::int64_t{point.x} < std::int64_t{corner.x} + size.width && point.y >= corner.y &&
         std::int64_t{point.y} < std::int64_t{corner.y} + size.height;
}

}  // namespace nurax::lark
