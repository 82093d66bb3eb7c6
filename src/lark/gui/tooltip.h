// nurax::lark::Tooltip, the popup control the screen system shows while the
// pointer rests on a control that has one: one content control inside a
// frame cut from one skin image into nine stretchable pieces, with live
// border insets and paddings, mirroring and placement beside a point.
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/point2.h"
#include "lark/gui/control.h"

namespace Lark {
class Image;
}

namespace nurax::lark {

class Tooltip : public Control {
 public:
  // A rectangle of the frame image or of the tooltip, in pixels.
  struct PieceRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const PieceRect&, const PieceRect&) = default;
  };
  // One of the nine frame pieces: where it comes from in the frame image
  // and where it lies in the (unmirrored) tooltip.
  struct Piece {
    PieceRect source;
    PieceRect placed;
  };
  enum PieceIndex { left, top, right, bottom, left_top, right_top, left_bottom, right_bottom, center, piece_count };
  using Pieces = std::array<Piece, piece_count>;

  // No skin path: no frame and no bound properties.
  Tooltip();
  // The frame image is the common skin's image resource of the skin path;
  // insets and paddings are the properties of skin path + "/border" and
  // + "/padding".
  explicit Tooltip(const std::string& skin_path, const std::string& property_manager_id = lang_property_manager_id);
  Tooltip(const std::string& skin_path, std::shared_ptr<Control> content,
          const std::string& property_manager_id = lang_property_manager_id);
  ~Tooltip() override;

  bool hit_test(const math::Point2<int>& point) override;
  // Called when the screen system hides the tooltip.
  virtual void on_hide() {}

  // Becomes a child of the tooltip, which lays out at once.
  void set_content(std::shared_ptr<Control> content);
  const std::shared_ptr<Control>& content() const;

  // Mirrors the frame and swaps the paddings of the two sides.
  void flip_horizontal();
  void flip_vertical();
  bool is_flipped_horizontal() const;
  bool is_flipped_vertical() const;

  int padding_left() const;
  int padding_top() const;
  int padding_right() const;
  int padding_bottom() const;
  float border_left() const;
  float border_top() const;
  float border_right() const;
  float border_bottom() const;

  // The point of the tooltip that the screen system's placement puts at its
  // spot (subtracted from the placed position).
  const math::Point2<int>& anchor() const { return anchor_; }
  void set_anchor(const math::Point2<int>& anchor) { anchor_ = anchor; }
  const math::Point2<int>& offset() const { return anchor_; }
  void set_offset(const math::Point2<int>& offset) { anchor_ = offset; }

  // Builds the frame from the image (viewed as it is); null removes it.
  void set_border_image(const boost::shared_ptr<Lark::Image>& image);
  bool has_frame() const;
  // The pieces as the last draw placed them (zeros before).
  const Pieces& pieces() const;

  // The paddings around the content's size; only the paddings without one.
  math::Dimensions2<int> content_size_with_padding() const;
  // Above the point, its right edge nose_offset pixels right of it; flipped
  // horizontally to the right of it, flipped vertically below it.
  void place_at(const math::Point2<int>& point, int nose_offset);

  // Whether the tooltip is its widget manager's popup; hide removes it.
  bool is_shown() const;
  void hide();

 protected:
  // Space around the content beyond the paddings, on the named side even
  // while flipped; the layout of every draw keeps it. Lays out at once.
  void set_content_margins(int left, int top, int right, int bottom);

  void on_draw(Lark::Graphics* g) override;

 private:
  class Impl;

  void build_frame();
  void layout();
  void place_pieces();

  std::unique_ptr<Impl> impl_;
  math::Point2<int> anchor_;
  // What the last draw saw of the content.
  math::Point2<int> content_position_;
  math::Dimensions2<int> content_size_;
};

}  // namespace nurax::lark
