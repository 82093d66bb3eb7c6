/*
 * Keeps a rectangle as two text properties of a node, with fallback values held in the object
 * itself. Reads parse the property's current text on each call, so a change made elsewhere shows
 * up at once. Writes turn the value into text and pass through write(). The constructor and
 * destructor enter the object in the overlay's list and take it out again.
 */
#include "lark/rectangle_property_holder.h"

#include "config/properties.h"
#include "lark/lark_visual_holders_manager.h"
#include "lark/property_names.h"

namespace nurax::lark {

namespace {

// Each side is checked on its own: (0, 30) becomes (50, 30).
math::Dimensions2<int> usable(math::Dimensions2<int> dimensions) {
  if (dimensions.width < 1) dimensions.width = RectanglePropertyHolder::default_dimensions.width;
  if (dimensions.height < 1) dimensions.height = RectanglePropertyHolder::default_dimensions.height;
  return dimensions;
}

template <class T>
T stored(const properties::Properties* node, const char* name, const T& fallback) {
  const properties::Property* property = node ? node->property(name) : nullptr;
  return property ? properties::PropertyText<T>::read(property->value(), fallback) : fallback;
}

}  // namespace

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions, const std::string& id)
    : RectanglePropertyHolderBase(id, path), default_position_(position), default_dimensions_(usable(dimensions)) {
  if (LarkVisualHoldersManager* overlay = LarkVisualHoldersManager::instance()) overlay->add_holder(this);
  // The results are dropped; the calls are made to create missing properties, and they need the
  // default members already set.
  get<math::Point2<int>>(position_property, default_position_);
  get<math::Dimensions2<int>>(dimensions_property, default_dimensions_);
}

RectanglePropertyHolder::~RectanglePropertyHolder() {
  // The list holds a plain pointer to this object, so it must go before the object does.
  if (LarkVisualHoldersManager* overlay = LarkVisualHoldersManager::instance()) overlay->remove_holder(this);
}

math::Point2<int> RectanglePropertyHolder::position() const {
  return stored(node(), position_property, default_position_);
}

math::Dimensions2<int> RectanglePropertyHolder::dimensions() const {
  return stored(node(), dimensions_property, default_dimensions_);
}

void RectanglePropertyHolder::set_position(const math::Point2<int>& position) {
  write(position_property, properties::to_text(position));
}

void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& dimensions) {
  write(dimensions_property, properties::to_text(dimensions));
}

void RectanglePropertyHolder::write(const std::string& name, const std::string& text) {
  // Without a node the value is dropped, and later reads still give the defaults.
  if (node()) property(name, text)->set_value(text);
}

}  // namespace nurax::lark
