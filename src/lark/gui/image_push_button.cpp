/*
 * Keeps one image per visual state plus the current one, which the press and hover handlers choose
 * and on_draw stretches over the control. Each handler lets BasicButton act first, then picks the
 * image from the hovered and pressed flags and asks for a repaint. The disabled image is never
 * made current: drawing puts it in place of the current image while the button is disabled, so
 * enabling the button again needs no restoring.
 */
#include "lark/gui/image_push_button.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

struct ImagePushButton::Private {
  ImagePtr normal;
  ImagePtr active;
  ImagePtr selected;
  ImagePtr disabled;
  ImagePtr current;
};

ImagePushButton::ImagePushButton() : private_(std::make_unique<Private>()) {}

ImagePushButton::ImagePushButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : BasicButton(parent, skin_path, property_manager_id), private_(std::make_unique<Private>()) {
  Skin* main = skin();
  // With an empty path or no skin the images stay null, and the button draws nothing until the
  // setters supply them.
  if (skin_path.empty() || main == nullptr) return;
  private_->normal = main->find_image(skin_path + "/normal");
  private_->active = main->find_image(skin_path + "/active");
  private_->selected = main->find_image(skin_path + "/selected");
  private_->disabled = main->find_image(skin_path + "/disabled");
  private_->current = private_->normal;
}

ImagePushButton::~ImagePushButton() = default;

void ImagePushButton::set_normal_image(const ImagePtr& image) {
  private_->normal = image;
  // Takes effect at once, even during a hover or a press; the next handler then picks by state
  // again. The other setters leave the current image alone, so their images show at the next
  // matching state change.
  private_->current = image;
}

void ImagePushButton::set_active_image(const ImagePtr& image) { private_->active = image; }

void ImagePushButton::set_selected_image(const ImagePtr& image) { private_->selected = image; }

void ImagePushButton::set_disabled_image(const ImagePtr& image) { private_->disabled = image; }

const ImagePushButton::ImagePtr& ImagePushButton::normal_image() const { return private_->normal; }

const ImagePushButton::ImagePtr& ImagePushButton::active_image() const { return private_->active; }

const ImagePushButton::ImagePtr& ImagePushButton::selected_image() const { return private_->selected; }

const ImagePushButton::ImagePtr& ImagePushButton::disabled_image() const { return private_->disabled; }

const ImagePushButton::ImagePtr& ImagePushButton::current_image() const { return private_->current; }

void ImagePushButton::on_draw(Lark::Graphics* g) {
  // Without a disabled image, a disabled button falls back to the current one.
  Lark::Image* image = !enabled() && private_->disabled ? private_->disabled.get() : private_->current.get();
  if (image == nullptr) return;
  const math::Dimensions2<int> size = dimensions();
  g->DrawImage(image, 0, 0, size.width, size.height);
}

void ImagePushButton::on_selected() {
  BasicButton::on_selected();
  private_->current = private_->selected;
  invalidate();
}

void ImagePushButton::on_deselected() {
  BasicButton::on_deselected();
  // A release over the button returns to the hover image, a release elsewhere to the normal one.
  private_->current = hovered() ? private_->active : private_->normal;
  invalidate();
}

void ImagePushButton::on_activated() {
  BasicButton::on_activated();
  // When the pointer comes back during a press, the button looks pressed again.
  private_->current = pressed() ? private_->selected : private_->active;
  invalidate();
}

void ImagePushButton::on_deactivated() {
  BasicButton::on_deactivated();
  private_->current = private_->normal;
  invalidate();
}

}  // namespace nurax::lark
