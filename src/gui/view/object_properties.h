// The view's data hung on logic objects: the picture and the shadow an
// object renderer draws, and the helpers that attach and fetch them.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "logic/obj.h"

namespace nurax::ob::gui {

class ObjectPropertyImage : public logic::ObjProperty {
 public:
  // The key the property is stored under on its object.
  static constexpr const char* type_name = "class nurax::ob::gui::ObjectPropertyImage";

  ObjectPropertyImage(std::string image, bool rotation_frames)
      : image_(std::move(image)), rotation_frames_(rotation_frames) {}

  void on_attach(logic::Game*) override {}
  void on_detach(logic::Game*) override {}
  void update(float) override {}

  const std::string& image() const { return image_; }
  // The picture's cel follows the object's rotation.
  bool rotation_frames() const { return rotation_frames_; }

 private:
  std::string image_;
  bool rotation_frames_;
};

class ObjectPropertyShadow : public logic::ObjProperty {
 public:
  static constexpr const char* type_name = "class nurax::ob::gui::ObjectPropertyShadow";

  // A shadow that stays at its offset.
  ObjectPropertyShadow(std::string image, math::Point2<float> offset)
      : ObjectPropertyShadow(std::move(image), offset, offset, 0.0f) {}
  // A shadow that slides from offset to target at speed pixels per second.
  ObjectPropertyShadow(std::string image, math::Point2<float> offset, math::Point2<float> target, float speed)
      : image_(std::move(image)), offset_(offset), target_(target), speed_(speed) {}

  void on_attach(logic::Game*) override {}
  void on_detach(logic::Game*) override {}
  void update(float) override {}

  const std::string& image() const { return image_; }
  math::Point2<float> offset() const { return offset_; }
  math::Point2<float> target() const { return target_; }
  float speed() const { return speed_; }

 private:
  std::string image_;
  math::Point2<float> offset_;
  math::Point2<float> target_;
  float speed_;
};

// Empty when the object has none.
boost::shared_ptr<ObjectPropertyImage> image_property(const logic::Obj& object);
boost::shared_ptr<ObjectPropertyShadow> shadow_property(const logic::Obj& object);
// Each replaces the object's property of that class.
void attach_image(logic::Obj& object, const std::string& image, bool rotation_frames);
void attach_shadow(logic::Obj& object, boost::shared_ptr<ObjectPropertyShadow> shadow);

}  // namespace nurax::ob::gui
