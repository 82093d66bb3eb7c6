// nurax::lark::ImageCheckButton: a two-state button with an image per
// visual state for each of checked and unchecked; a click over it toggles
// the state and reports the new one.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "lark/gui/basic_button.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class ImageCheckButton : public BasicButton {
 public:
  using ImagePtr = boost::shared_ptr<Lark::Image>;
  using CheckedCallback = std::function<void(bool)>;

  // The image resources "<path>/normal", "/active", "/selected",
  // "/disabled" and the same with "checked-"; unchecked at first.
  ImageCheckButton(Control* parent, const std::string& skin_path);
  ~ImageCheckButton() override;

  bool visually_editable() const override { return true; }

  bool checked() const;
  // A change switches the image and reports the new state.
  void set_checked(bool checked);
  // An empty function uninstalls it.
  void set_on_checked_changed(CheckedCallback callback);

  // The normal image becomes the current one while there is none.
  void set_normal_image(const ImagePtr& image);
  void set_active_image(const ImagePtr& image);
  void set_selected_image(const ImagePtr& image);
  void set_disabled_image(const ImagePtr& image);
  void set_checked_normal_image(const ImagePtr& image);
  void set_checked_active_image(const ImagePtr& image);
  void set_checked_selected_image(const ImagePtr& image);
  void set_checked_disabled_image(const ImagePtr& image);
  const ImagePtr& current_image() const;

 protected:
  void on_draw(Lark::Graphics* g) override;
  void on_selected() override;
  // Toggles when the press ends over the button.
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;

 private:
  struct Private;

  // The image of the present checked and hovered flags.
  const ImagePtr& resting_image() const;

  std::unique_ptr<Private> private_;
};

}  // namespace nurax::lark
