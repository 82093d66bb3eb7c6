/*
 * Keeps the view's picture and shadow data in the property store of logic objects. Storing and
 * fetching use the class's type_name as the shared key, so both sides must change together. The
 * dynamic cast turns a property of another class into an empty pointer.
 */
#include "gui/view/object_properties.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

namespace nurax::ob::gui {

boost::shared_ptr<ObjectPropertyImage> image_property(const logic::Obj& object) {
  return boost::dynamic_pointer_cast<ObjectPropertyImage>(object.property(ObjectPropertyImage::type_name));
}

boost::shared_ptr<ObjectPropertyShadow> shadow_property(const logic::Obj& object) {
  return boost::dynamic_pointer_cast<ObjectPropertyShadow>(object.property(ObjectPropertyShadow::type_name));
}

void attach_image(logic::Obj& object, const std::string& image, bool rotation_frames) {
  object.set_property(ObjectPropertyImage::type_name, boost::make_shared<ObjectPropertyImage>(image, rotation_frames));
}

void attach_shadow(logic::Obj& object, boost::shared_ptr<ObjectPropertyShadow> shadow) {
  object.set_property(ObjectPropertyShadow::type_name, std::move(shadow));
}

}  // namespace nurax::ob::gui
