/*
 * Draws a frame of nine image pieces around one content control and keeps the tooltip's size in
 * step with that content. Setters and property updaters store values in Impl and raise dirty
 * flags. A draw settles these in order: build_frame cuts the image by the border insets, layout
 * places the content and sets the size, and place_pieces spreads the pieces over that size. Flips
 * leave the piece rectangles unmirrored and are applied as a matrix while drawing.
 */
#include "lark/gui/tooltip.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <utility>

#include "config/property_value_updater.h"
#include "foundation/math/matrix4.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/draw_image_transform_3f.h"
#include "lark/gui/skin.h"
#include "lark/lark_property_holder.h"

namespace nurax::lark {

namespace {

// Adds a half and drops the fraction, so 4.4 gives 4 and 4.5 gives 5; this rounding holds from
// zero upwards.
int to_nearest(float value) { return static_cast<int>(value + 0.5f); }

// The matrix that takes the rectangle (0, 0, from_width, from_height) onto
// the placed rectangle.
math::Matrix4 piece_matrix(float from_width, float from_height, const Tooltip::PieceRect& placed) {
  // Both source sizes must be non-zero, which on_draw checks first. A source 10 wide placed at x
  // 10 with width 50 is scaled by 5 and then moved by 10, so its right edge lands on 60.
  math::Matrix4 m = math::Matrix4::identity();
  m.scale(math::Vector4(placed.width / from_width, placed.height / from_height, 1, 1));
  m.translate(math::Vector3<float>(placed.x, placed.y, 0));
  return m;
}

}  // namespace

class Tooltip::Impl {
 public:
  // The insets measure both the image and the tooltip, since corners are drawn at their own size.
  float border_left = 0;
  float border_top = 0;
  float border_right = 0;
  float border_bottom = 0;
  // Paddings are stored for the sides as they appear now, so a flip swaps them.
  int padding_left = 0;
  int padding_top = 0;
  int padding_right = 0;
  int padding_bottom = 0;
  // Kept on every side whatever the flips, beyond the paddings.
  int margin_left = 0;
  int margin_top = 0;
  int margin_right = 0;
  int margin_bottom = 0;
  boost::shared_ptr<Lark::Image> image;
  // Shares ownership of the content; the child link is made from a plain pointer to the same
  // control.
  std::shared_ptr<Control> content;
  std::string skin_path;
  bool flipped_horizontal = false;
  bool flipped_vertical = false;
  math::Matrix4 mirror = math::Matrix4::identity();
  Pieces pieces{};
  // The placed rectangles are out of date; place_pieces clears this.
  bool geometry_dirty = true;
  // The source rectangles no longer match the insets; build_frame clears this once it has an
  // image.
  bool image_dirty = true;
  // The content has to be placed again; on_draw clears this, because layout itself sets it.
  bool layout_dirty = true;
  // The nine pieces are built from the image.
  bool frame = false;
  // Both holders stay null in a tooltip made without a skin path.
  std::unique_ptr<LarkPropertyHolder> border;
  std::unique_ptr<LarkPropertyHolder> padding;
};

// All insets and paddings stay 0 and nothing is drawn until set_border_image supplies an image.
Tooltip::Tooltip() : impl_(std::make_unique<Impl>()) { widget()->mHasAlpha = true; }

Tooltip::Tooltip(const std::string& skin_path, const std::string& property_manager_id)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.skin_path = skin_path;
  d.border = std::make_unique<LarkPropertyHolder>(property_manager_id, skin_path + "/border");
  d.padding = std::make_unique<LarkPropertyHolder>(property_manager_id, skin_path + "/padding");

  // Each setter runs at once and on every later change; the reads also
  // give the values when no property manager is installed.
  using properties::PropertyValueUpdater;
  // The member pointer selects the inset, so one lambda serves all four sides. A change only marks
  // the image, and the next draw of a framed tooltip cuts it again.
  const auto border_updater = [this](float Impl::*field) {
    return boost::make_shared<PropertyValueUpdater<float>>([this, field](float value) {
      impl_.get()->*field = value;
      impl_->image_dirty = true;
    });
  };
  d.border_left = d.border->get<float>("left", 0, border_updater(&Impl::border_left));
  d.border_top = d.border->get<float>("top", 0, border_updater(&Impl::border_top));
  d.border_right = d.border->get<float>("right", 0, border_updater(&Impl::border_right));
  d.border_bottom = d.border->get<float>("bottom", 0, border_updater(&Impl::border_bottom));

  // A padding names a side of the unmirrored frame: flipped, it pads the
  // opposite side.
  const auto padding_updater = [this](int Impl::*field, int Impl::*flipped_field, bool Impl::*flipped) {
    // The flip flag is read when the value arrives, not when the updater is made. While flipped
    // horizontally, a new "left" of 12 is therefore stored in padding_right.
    return boost::make_shared<PropertyValueUpdater<int>>([this, field, flipped_field, flipped](int value) {
      Impl& impl = *impl_;
      impl.*(impl.*flipped ? flipped_field : field) = value;
      impl.layout_dirty = true;
    });
  };
  // The borders have to be read before this point, because a padding without its own property
  // defaults to the rounded inset: a left border of 7.5 gives a padding of 8.
  d.padding_left =
      d.padding->get<int>("left", to_nearest(d.border_left),
                          padding_updater(&Impl::padding_left, &Impl::padding_right, &Impl::flipped_horizontal));
  d.padding_top =
      d.padding->get<int>("top", to_nearest(d.border_top),
                          padding_updater(&Impl::padding_top, &Impl::padding_bottom, &Impl::flipped_vertical));
  d.padding_right =
      d.padding->get<int>("right", to_nearest(d.border_right),
                          padding_updater(&Impl::padding_right, &Impl::padding_left, &Impl::flipped_horizontal));
  d.padding_bottom =
      d.padding->get<int>("bottom", to_nearest(d.border_bottom),
                          padding_updater(&Impl::padding_bottom, &Impl::padding_top, &Impl::flipped_vertical));

  if (Skin* common = common_skin()) {
    if (const boost::shared_ptr<Lark::Image> found = common->find_image(skin_path)) {
      // The tooltip gets its own image object viewing the whole of the skin's image, so piece
      // coordinates start at (0, 0).
      d.image = boost::make_shared<Lark::Image>();
      d.image->set_atlas(found, Lark::Rect(0, 0, found->GetWidth(), found->GetHeight()));
    }
  }
  // Runs after the insets are read, since they decide the cuts.
  build_frame();
  widget()->mHasAlpha = true;
}

Tooltip::Tooltip(const std::string& skin_path, std::shared_ptr<Control> content, const std::string& property_manager_id)
    : Tooltip(skin_path, property_manager_id) {
  // The delegated constructor has already loaded the paddings, so this first layout uses their
  // real values.
  set_content(std::move(content));
}

Tooltip::~Tooltip() {
  // Only its own popup: the manager's call removes whatever popup it holds.
  if (is_shown()) hide();
}

bool Tooltip::hit_test(const math::Point2<int>& point) { return Control::hit_test(point); }

void Tooltip::set_content(std::shared_ptr<Control> content) {
  // The plain pointer has to be taken before the move below empties the parameter. Null content
  // adds no child, and layout then leaves the size as it was.
  if (content) add_child(content.get());
  impl_->content = std::move(content);
  layout();
}

const std::shared_ptr<Control>& Tooltip::content() const { return impl_->content; }

void Tooltip::set_content_margins(int left, int top, int right, int bottom) {
  Impl& d = *impl_;
  d.margin_left = left;
  d.margin_top = top;
  d.margin_right = right;
  d.margin_bottom = bottom;
  layout();
}

void Tooltip::flip_horizontal() {
  Impl& d = *impl_;
  // The paddings follow the mirrored frame: 20 left and 5 right become 5 and 20, and a second flip
  // restores them. The flag must change along with the swap, or later property changes would land
  // on the wrong side.
  std::swap(d.padding_left, d.padding_right);
  d.flipped_horizontal = !d.flipped_horizontal;
  d.geometry_dirty = true;
  if (d.content) layout();
}

void Tooltip::flip_vertical() {
  Impl& d = *impl_;
  // Works as the horizontal flip does, for top and bottom.
  std::swap(d.padding_top, d.padding_bottom);
  d.flipped_vertical = !d.flipped_vertical;
  d.geometry_dirty = true;
  if (d.content) layout();
}

bool Tooltip::is_flipped_horizontal() const { return impl_->flipped_horizontal; }
bool Tooltip::is_flipped_vertical() const { return impl_->flipped_vertical; }
int Tooltip::padding_left() const { return impl_->padding_left; }
int Tooltip::padding_top() const { return impl_->padding_top; }
int Tooltip::padding_right() const { return impl_->padding_right; }
int Tooltip::padding_bottom() const { return impl_->padding_bottom; }
float Tooltip::border_left() const { return impl_->border_left; }
float Tooltip::border_top() const { return impl_->border_top; }
float Tooltip::border_right() const { return impl_->border_right; }
float Tooltip::border_bottom() const { return impl_->border_bottom; }

// The insets are kept and cut the new image. With null the frame is off and draws stop, while the
// pieces keep their last rectangles.
void Tooltip::set_border_image(const boost::shared_ptr<Lark::Image>& image) {
  impl_->image = image;
  build_frame();
}

bool Tooltip::has_frame() const { return impl_->frame; }

const Tooltip::Pieces& Tooltip::pieces() const { return impl_->pieces; }

math::Dimensions2<int> Tooltip::content_size_with_padding() const {
  const Impl& d = *impl_;
  // Margins are not counted here: paddings of 8 and 8 around a content 100 wide give 116, whatever
  // the margins.
  math::Dimensions2<int> size(d.padding_left + d.padding_right, d.padding_top + d.padding_bottom);
  if (d.content) {
    const math::Dimensions2<int> content = d.content->dimensions();
    size.width += content.width;
    size.height += content.height;
  }
  return size;
}

void Tooltip::place_at(const math::Point2<int>& point, int nose_offset) {
  const math::Dimensions2<int> size = dimensions();
  // For a tooltip of 100 by 40, the point (200, 300) and a nose offset of 20, x is 120 and y is
  // 260, so the right edge is at 220 and the bottom at 300. Flipped both ways it starts at (180,
  // 300).
  const int x = impl_->flipped_horizontal ? point.x - nose_offset : point.x + nose_offset - size.width;
  const int y = impl_->flipped_vertical ? point.y : point.y - size.height;
  set_position({x, y});
}

bool Tooltip::is_shown() const {
  const Lark::WidgetManager* manager = widget()->mWidgetManager;
  // A tooltip without a widget manager counts as not shown.
  return manager != nullptr && manager->mPopupWidget == widget();
}

void Tooltip::hide() {
  if (Lark::WidgetManager* manager = widget()->mWidgetManager) manager->RemovePopup();
}

void Tooltip::build_frame() {
  Impl& d = *impl_;
  if (!d.image) {
    // The image flag stays set: the next draw tries again.
    d.frame = false;
    return;
  }
  const auto iw = static_cast<float>(d.image->GetWidth());
  const auto ih = static_cast<float>(d.image->GetHeight());
  const float l = d.border_left;
  const float t = d.border_top;
  const float r = d.border_right;
  const float b = d.border_bottom;
  // What the insets leave for the middle: an image 30 wide with insets of 10 and 10 leaves 10.
  // Insets wider than the image make this negative, and on_draw skips such pieces.
  const float mw = iw - l - r;
  const float mh = ih - t - b;
  Pieces& p = d.pieces;
  p[left].source = {0, t, l, mh};
  p[top].source = {l, 0, mw, t};
  p[right].source = {iw - r, t, r, mh};
  p[bottom].source = {l, ih - b, mw, b};
  p[center].source = {l, t, mw, mh};
  p[left_top].source = {0, 0, l, t};
  p[right_top].source = {iw - r, 0, r, t};
  p[left_bottom].source = {0, ih - b, l, b};
  p[right_bottom].source = {iw - r, ih - b, r, b};
  d.frame = true;
  // The insets may have changed with the cut, so the placed rectangles must be computed again.
  d.geometry_dirty = true;
  d.image_dirty = false;
}

void Tooltip::layout() {
  Impl& d = *impl_;
  // Without content the present size stays.
  if (!d.content) return;
  const int left = d.padding_left + d.margin_left;
  const int top = d.padding_top + d.margin_top;
  d.content->set_position({left, top});
  const math::Dimensions2<int> content = d.content->dimensions();
  // With paddings of 8, margins of 2 and a content 100 wide, left is 10 and the width 10 + 8 + 2 +
  // 100 = 120. The lower bound keeps room for both corners: insets of 12.5 each give at least 25.
  const int width =
      std::max(left + d.padding_right + d.margin_right + content.width, to_nearest(d.border_left + d.border_right));
  const int height =
      std::max(top + d.padding_bottom + d.margin_bottom + content.height, to_nearest(d.border_top + d.border_bottom));
  set_dimensions({width, height});
  d.geometry_dirty = true;
  // Leaves one more layout for the next draw, which picks up whatever has changed by then.
  d.layout_dirty = true;
}

// Works in unmirrored tooltip coordinates and needs the final size. At a width of 100 with insets
// of 10, the right pieces start at 90 and the middle ones span 80.
void Tooltip::place_pieces() {
  Impl& d = *impl_;
  const math::Dimensions2<int> size = dimensions();
  const auto w = static_cast<float>(size.width);
  const auto h = static_cast<float>(size.height);
  const float l = d.border_left;
  const float t = d.border_top;
  const float r = d.border_right;
  const float b = d.border_bottom;
  const float inner_width = w - l - r;
  const float inner_height = h - t - b;
  // The corners keep their size, the edges stretch along, the centre both
  // ways: together they tile the tooltip.
  Pieces& p = d.pieces;
  p[left_top].placed = {0, 0, l, t};
  p[right_top].placed = {w - r, 0, r, t};
  p[left_bottom].placed = {0, h - b, l, b};
  p[right_bottom].placed = {w - r, h - b, r, b};
  p[left].placed = {0, t, l, inner_height};
  p[top].placed = {l, 0, inner_width, t};
  p[right].placed = {w - r, t, r, inner_height};
  p[bottom].placed = {l, h - b, inner_width, b};
  p[center].placed = {l, t, inner_width, inner_height};
  d.geometry_dirty = false;
}

void Tooltip::on_draw(Lark::Graphics* g) {
  const ProfileScope scope("Tooltip::on_draw");
  Impl& d = *impl_;
  // Without a frame the draw also skips the layout steps below.
  if (!d.frame) return;
  // Comes before the placing below, because a new cut marks the geometry as out of date.
  if (d.image_dirty) {
    build_frame();
    if (!d.frame) return;
  }
  if (d.content) {
    const math::Point2<int> position = d.content->position();
    const math::Dimensions2<int> size = d.content->dimensions();
    // Content can move or resize without telling the tooltip, so each framed draw compares it with
    // the last one. The values are stored before layout puts the content back, so the following
    // draw can see a difference again and lay out once more.
    if (position != content_position_ || size != content_size_) {
      content_position_ = position;
      content_size_ = size;
      d.geometry_dirty = true;
      d.layout_dirty = true;
    }
  }
  if (d.layout_dirty && d.content) {
    layout();
    // Has to follow the call, since layout raises the flag itself; cleared earlier, it would force
    // a layout on every draw.
    d.layout_dirty = false;
  }

  const math::Dimensions2<int> size = dimensions();
  // Mirrors about the tooltip's centre: at a width of 100, x 10 moves to -40, turns into 40 and
  // moves back to 90. It is rebuilt on each draw because the size may have changed.
  d.mirror.set_identity();
  if (d.flipped_horizontal || d.flipped_vertical) {
    const auto half_width = static_cast<float>(size.width) / 2;
    const auto half_height = static_cast<float>(size.height) / 2;
    d.mirror.translate(math::Vector3<float>(-half_width, -half_height, 0));
    if (d.flipped_horizontal) d.mirror.scale(math::Vector4(-1, 1, 1, 1));
    if (d.flipped_vertical) d.mirror.scale(math::Vector4(1, -1, 1, 1));
    d.mirror.translate(math::Vector3<float>(half_width, half_height, 0));
  }
  // Waits until layout has settled the size that the pieces must fill.
  if (d.geometry_dirty) place_pieces();

  // Opaque and untinted, whatever the context's colour.
  g->PushState();
  g->SetColorizeImages(false);
  for (const Piece& piece : d.pieces) {
    // The image's pixels are whole: a fractional inset is drawn from the
    // nearest pixel edges, stretched onto the exact place.
    const Lark::Rect source(to_nearest(piece.source.x), to_nearest(piece.source.y), to_nearest(piece.source.width),
                            to_nearest(piece.source.height));
    // An inset of 0 gives an empty piece: nothing to draw, nothing to
    // divide by.
    if (source.mWidth <= 0 || source.mHeight <= 0 || piece.placed.width <= 0 || piece.placed.height <= 0) continue;
    // The piece is placed first and mirrored second, so the flip turns the whole frame and not
    // each piece in its own place.
    const math::Matrix4 m =
        piece_matrix(static_cast<float>(source.mWidth), static_cast<float>(source.mHeight), piece.placed) * d.mirror;
    DrawImageTransform3F(g, d.image.get(), source, m);
  }
  // Restores the state saved above, so the colour setting does not reach later drawing.
  g->PopState();
}

}  // namespace nurax::lark
