// nurax::lark::ImageTextPushButton, the general menu button: per visual
// state a look (image, 3-D animation, font, text colour) from the skin,
// shareable through a button type under "menu/buttons/", and a centred
// caption. A button without skin dimensions takes the size of its current
// look and keeps its centre.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "framework/color.h"
#include "lark/gui/basic_button.h"

namespace Lark {
class Font;
class Image;
}  // namespace Lark

namespace nurax::lark {

namespace a3d {
class AnimationRender;
}

class ImageTextPushButton : public BasicButton {
 public:
  // One state's look; opaque white text unless the skin says otherwise.
  struct Look {
    boost::shared_ptr<a3d::AnimationRender> animation;
    boost::shared_ptr<Lark::Image> image;
    boost::shared_ptr<Lark::Font> font;
    Lark::Color color = Lark::Color(255, 255, 255, 255);
  };

  ImageTextPushButton(Control* parent, const std::string& skin_path);
  ~ImageTextPushButton() override;

  // Only the current look's opaque animation pixels when it has an
  // animation; the button's own test otherwise.
  bool hit_test(const math::Point2<int>& point) override;
  bool visually_editable() const override { return true; }

  // States above 3 are ignored; their image is empty.
  void set_state_image(const boost::shared_ptr<Lark::Image>& image, int state);
  boost::shared_ptr<Lark::Image> state_image(int state) const;
  void set_text(const std::wstring& caption);
  const std::wstring& text() const;
  // The current look's image size, else its font's size of the caption,
  // else (0, 0).
  math::Dimensions2<int> look_size() const;
  // The look of the visual state; an empty white look above 3.
  const Look& look(int state) const;
  bool centre_mode() const;
  const math::Point2<int>& centre() const;

 protected:
  void on_update(float seconds) override;
  void on_draw(Lark::Graphics* g) override;
  void adjust_position(math::Point2<int>& requested) override;
  void on_selected() override;
  void on_deselected() override;
  void on_activated() override;
  void on_deactivated() override;

 private:
  struct Private;

  void read_skin(const std::string& path);
  const Look& current_look() const { return look(state()); }

  std::unique_ptr<Private> private_;
};

}  // namespace nurax::lark
