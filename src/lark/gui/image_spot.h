// nurax::lark::ImageSpot: an image drawn at the spot, cut to the spot's
// size, optionally centred in it, tinted, scaled about its centre and
// mirrored.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "foundation/dimensions2.h"
#include "framework/color.h"
#include "framework/rect.h"
#include "lark/gui/basic_spot.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class ImageSpot : public BasicSpot {
 public:
  ImageSpot();
  ~ImageSpot() override;

  void set_image(const boost::shared_ptr<Lark::Image>& image);
  const boost::shared_ptr<Lark::Image>& image() const;
  // (0, 0) without an image.
  math::Dimensions2<int> image_dimensions() const;

  // Kept for the spot's users; drawing always takes the whole image.
  void set_source_rect(int x, int y, int width, int height);
  void clear_source_rect();
  // The rectangle set, or the whole image when none is.
  Lark::Rect source_rect() const;

  void set_centered(bool centered);
  bool centered() const;
  // Anything but opaque white tints the image.
  void set_color(const Lark::Color& color);
  const Lark::Color& color() const;
  // Scales about the image's centre; 1 draws unscaled.
  void set_scale(float scale);
  float scale() const;
  void set_mirror(bool mirror);
  bool mirror() const;

 protected:
  void on_draw(Lark::Graphics* g) override;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
