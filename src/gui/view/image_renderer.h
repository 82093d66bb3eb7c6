// nurax::ob::gui::ImageRenderer: one fixed image of the playfield (the
// sub-level's background, frame sprites and sprites).
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "gui/view/basic_renderer.h"

namespace Lark {
class Image;
}

namespace nurax::ob::gui {

class ImageRenderer : public BasicRenderer {
 public:
  // position: the image's top-left corner.
  ImageRenderer(GameDesktop* desktop, boost::shared_ptr<Lark::Image> image, std::int32_t layer,
                math::Point2<std::int32_t> position);
  ~ImageRenderer() override;

  bool is_finished() const override { return false; }
  void draw(Lark::Graphics& graphics) override;
  void draw_shadow(Lark::Graphics&) override {}
  void update(float) override {}
  bool visible_while_paused() const override { return true; }

  const boost::shared_ptr<Lark::Image>& image() const { return image_; }
  math::Point2<std::int32_t> position() const { return position_; }

 private:
  boost::shared_ptr<Lark::Image> image_;
  math::Point2<std::int32_t> position_;
};

}  // namespace nurax::ob::gui
