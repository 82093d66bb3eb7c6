/*
 * The image to draw is kept in one pointer, which the press and hover handlers and set_checked
 * move between two sets of four images, one set for each checked state. Drawing reads that pointer
 * and replaces it with the disabled image while the button is disabled. The checked flag changes
 * in two places, set_checked and the end of a press over the button, and both update the flag and
 * the image before they run the callback.
 */
#include "lark/gui/image_check_button.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

// The images are shared pointers and may be null; a null current image draws nothing.
struct ImageCheckButton::Private {
  ImagePtr normal;
  ImagePtr active;
  ImagePtr selected;
  ImagePtr disabled;
  ImagePtr checked_normal;
  ImagePtr checked_active;
  ImagePtr checked_selected;
  ImagePtr checked_disabled;
  ImagePtr current;
  bool checked = false;
  CheckedCallback on_checked_changed;
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path, lang_property_manager_id), private_(std::make_unique<Private>()) {
  // Without a skin the images stay null until the setters supply them.
  if (Skin* main = skin()) {
    private_->normal = main->find_image(skin_path + "/normal");
    private_->active = main->find_image(skin_path + "/active");
    private_->selected = main->find_image(skin_path + "/selected");
    private_->disabled = main->find_image(skin_path + "/disabled");
    private_->checked_normal = main->find_image(skin_path + "/checked-normal");
    private_->checked_active = main->find_image(skin_path + "/checked-active");
    private_->checked_selected = main->find_image(skin_path + "/checked-selected");
    private_->checked_disabled = main->find_image(skin_path + "/checked-disabled");
  }
  private_->current = private_->normal;
}

ImageCheckButton::~ImageCheckButton() = default;

bool ImageCheckButton::checked() const { return private_->checked; }

void ImageCheckButton::set_checked(bool checked) {
  // Setting the present state again reports nothing, which also ends the recursion when a callback
  // sets the value it was just given.
  if (checked == private_->checked) return;
  private_->checked = checked;
  private_->current = resting_image();
  // Called last, so a callback that reads checked() or current_image() sees the new state.
  if (private_->on_checked_changed) private_->on_checked_changed(checked);
}

void ImageCheckButton::set_on_checked_changed(CheckedCallback callback) {
  private_->on_checked_changed = std::move(callback);
}

void ImageCheckButton::set_normal_image(const ImagePtr& image) {
  private_->normal = image;
  // A current image already in place is kept, so a replaced normal image shows once a handler or
  // set_checked next picks it. The other setters don't touch the current image at all.
  if (!private_->current) private_->current = image;
}

void ImageCheckButton::set_active_image(const ImagePtr& image) { private_->active = image; }

void ImageCheckButton::set_selected_image(const ImagePtr& image) { private_->selected = image; }

void ImageCheckButton::set_disabled_image(const ImagePtr& image) { private_->disabled = image; }

void ImageCheckButton::set_checked_normal_image(const ImagePtr& image) { private_->checked_normal = image; }

void ImageCheckButton::set_checked_active_image(const ImagePtr& image) { private_->checked_active = image; }

void ImageCheckButton::set_checked_selected_image(const ImagePtr& image) { private_->checked_selected = image; }

void ImageCheckButton::set_checked_disabled_image(const ImagePtr& image) { private_->checked_disabled = image; }

const ImageCheckButton::ImagePtr& ImageCheckButton::current_image() const { return private_->current; }

// Looks at the checked and hovered flags but not at pressed(), so a set_checked during a press
// shows the hover or normal image.
const ImageCheckButton::ImagePtr& ImageCheckButton::resting_image() const {
  if (private_->checked) return hovered() ? private_->checked_active : private_->checked_normal;
  return hovered() ? private_->active : private_->normal;
}

void ImageCheckButton::on_draw(Lark::Graphics* g) {
  const ImagePtr& disabled = private_->checked ? private_->checked_disabled : private_->disabled;
  // Without a disabled image for the present checked state, a disabled button keeps drawing its
  // current image.
  Lark::Image* image = !enabled() && disabled ? disabled.get() : private_->current.get();
  // Drawn in its own size.
  if (image != nullptr) g->DrawImage(image, 0, 0);
}

void ImageCheckButton::on_selected() {
  BasicButton::on_selected();
  // The press shows the selected image of the old checked state, since the toggle waits for the
  // release.
  private_->current = private_->checked ? private_->checked_selected : private_->selected;
}

void ImageCheckButton::on_deselected() {
  BasicButton::on_deselected();
  if (!hovered()) {
    // The press ended away from the button: nothing toggles.
    private_->current = private_->checked ? private_->checked_normal : private_->normal;
    return;
  }
  // The flag flips first because the image choice and the callback argument below both read it.
  // The pointer is over the button here, so the new image is the active one rather than the normal
  // one.
  private_->checked = !private_->checked;
  private_->current = private_->checked ? private_->checked_active : private_->active;
  if (private_->on_checked_changed) private_->on_checked_changed(private_->checked);
}

void ImageCheckButton::on_activated() {
  BasicButton::on_activated();
  if (private_->checked) {
    // Coming back over the button with the press still held restores the selected image instead of
    // the hover one.
    private_->current = pressed() ? private_->checked_selected : private_->checked_active;
  } else {
    private_->current = pressed() ? private_->selected : private_->active;
  }
}

void ImageCheckButton::on_deactivated() {
  BasicButton::on_deactivated();
  private_->current = private_->checked ? private_->checked_normal : private_->normal;
}

}  // namespace nurax::lark
