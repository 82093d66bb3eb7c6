// nurax::lark::ImagePushButton: a push button with one image per visual
// state, stretched to the control.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "lark/gui/basic_button.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class ImagePushButton : public BasicButton {
 public:
  using ImagePtr = boost::shared_ptr<Lark::Image>;

  ImagePushButton();
  // With a skin path, the image resources "<path>/normal", "/active",
  // "/selected" and "/disabled".
  ImagePushButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
  ~ImagePushButton() override;

  bool visually_editable() const override { return true; }

  // The normal image also becomes the current one.
  void set_normal_image(const ImagePtr& image);
  void set_active_image(const ImagePtr& image);
  void set_selected_image(const ImagePtr& image);
  void set_disabled_image(const ImagePtr& image);
  const ImagePtr& normal_image() const;
  const ImagePtr& active_image() const;
  const ImagePtr& selected_image() const;
  const ImagePtr& disabled_image() const;
  const ImagePtr& current_image() const;

 protected:
  void on_draw(Lark::Graphics* g) override;
  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;

 private:
  struct Private;
  std::unique_ptr<Private> private_;
};

}  // namespace nurax::lark
