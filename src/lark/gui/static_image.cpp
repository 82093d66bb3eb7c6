/*
 * Shows an image found by name in the skin, drawn through a spot kept at the control's size. The
 * name and the spot live in one record; the constructors and a changed name go through load_image,
 * which looks the image up, hands it to the spot and sizes the spot. An image set directly skips
 * the lookup and sizes the control instead. Drawing runs the base class first, then the spot.
 */
#include "lark/gui/static_image.h"

#include "framework/graphics/image.h"
#include "lark/gui/image_spot.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

struct StaticImage::Record {
  explicit Record(std::string name) : image_name(std::move(name)) {}

  std::string image_name;
  ImageSpot spot;
};

StaticImage::StaticImage() : record_(std::make_unique<Record>(std::string())) { load_image(); }

StaticImage::StaticImage(const std::string& skin_path, const std::string& property_manager_id)
    : BasicStatic(skin_path, property_manager_id), record_(std::make_unique<Record>(skin_path)) {
  load_image();
}

StaticImage::StaticImage(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), record_(std::make_unique<Record>(std::string())) {
  load_image();
}

StaticImage::StaticImage(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : BasicStatic(parent, skin_path, property_manager_id), record_(std::make_unique<Record>(skin_path)) {
  load_image();
}

StaticImage::~StaticImage() = default;

void StaticImage::load_image() {
  const std::string& name = record_->image_name;
  // An empty name leaves the spot as it is, image included.
  if (name.empty()) return;
  boost::shared_ptr<Lark::Image> image;
  if (Skin* main = skin()) {
    image = main->image_at(name);
    if (!image) image = main->find_image(name);
  }
  // Without a skin or a match the pointer is still null here, and it replaces the earlier image
  // all the same.
  record_->spot.set_image(image);
  record_->spot.set_dimensions(dimensions());
}

math::Dimensions2<int> StaticImage::image_dimensions() const { return record_->spot.image_dimensions(); }

const boost::shared_ptr<Lark::Image>& StaticImage::image() const { return record_->spot.image(); }

void StaticImage::set_image(const boost::shared_ptr<Lark::Image>& image) {
  record_->spot.set_image(image);
  if (image) set_dimensions({image->GetWidth(), image->GetHeight()});
}

void StaticImage::set_scale(float scale) { record_->spot.set_scale(scale); }

float StaticImage::scale() const { return record_->spot.scale(); }

void StaticImage::set_mirror(bool mirror) { record_->spot.set_mirror(mirror); }

bool StaticImage::mirror() const { return record_->spot.mirror(); }

const std::string& StaticImage::image_name() const { return record_->image_name; }

void StaticImage::set_image_name(const std::string& name) {
  // Names are compared, not images: set_image leaves the stored name alone, so passing that same
  // name after set_image loads nothing.
  if (name == record_->image_name) return;
  record_->image_name = name;
  load_image();
}

const ImageSpot& StaticImage::spot() const { return record_->spot; }

void StaticImage::on_draw(Lark::Graphics* g) {
  BasicStatic::on_draw(g);
  record_->spot.draw(g);
}

void StaticImage::on_resized() {
  BasicStatic::on_resized();
  record_->spot.set_dimensions(dimensions());
}

}  // namespace nurax::lark
