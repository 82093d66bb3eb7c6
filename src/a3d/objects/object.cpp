#include "a3d/objects/object.h"

namespace nurax::lark::a3d {

namespace {

// The fields' share of the estimate; the material and the names are added.
constexpr std::int32_t object_base_size = 1030;

}  // namespace

std::int32_t Object::memory_size() const {
  return object_base_size + material_.memory_size() +
         static_cast<std::int32_t>(transformation_name_.size() + name_.size());
}

}  // namespace nurax::lark::a3d
