// nurax::lark::StaticImage, a passive control showing one skinned image
// (the file its node names, else the manifest image of that id) through an
// image spot of the control's size.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "lark/gui/basic_static.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class ImageSpot;

class StaticImage : public BasicStatic {
 public:
  // The image name is the skin path; every form ends with load_image.
  StaticImage();
  StaticImage(const std::string& skin_path, const std::string& property_manager_id);
  explicit StaticImage(Control* parent);
  StaticImage(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
  ~StaticImage() override;

  bool visually_editable() const override { return true; }

  // The image of the node's "path" (cached), else the manifest image whose
  // id is the name; nothing for an empty name.
  void load_image();
  // (0, 0) without an image.
  math::Dimensions2<int> image_dimensions() const;
  const boost::shared_ptr<Lark::Image>& image() const;
  // A non-empty image also gives the control its size.
  void set_image(const boost::shared_ptr<Lark::Image>& image);
  void set_scale(float scale);
  float scale() const;
  void set_mirror(bool mirror);
  bool mirror() const;
  const std::string& image_name() const;
  // Loads the image when the name changes.
  void set_image_name(const std::string& name);
  const ImageSpot& spot() const;

 protected:
  void on_draw(Lark::Graphics* g) override;
  void on_resized() override;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
