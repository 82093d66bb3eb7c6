/*
 * Paints the overlay: first the outlines of the selected holders, then over them the holder being
 * dragged or, without one, the holder under the mouse. Just that last holder gets labels, which
 * outline draws when it is handed a window. The drawing leaves the overlay's state alone and reads
 * selection, active and hovered as the input handlers left them.
 */
#include <boost/shared_ptr.hpp>

#include "framework/app/string_conversion.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "lark/holder_labels.h"
#include "lark/lark_visual_holders_impl.h"
#include "lark/rectangle_property_holder.h"
#include "lark/sys_font_cache.h"

namespace nurax::lark {

namespace {

const Lark::Color selected_fill(155, 155, 255, 25);
const Lark::Color selected_line(0, 0, 255);
const Lark::Color active_fill(255, 255, 155, 25);
const Lark::Color active_line(255, 0, 0);
const Lark::Color hovered_fill(255, 255, 255, 25);
const Lark::Color hovered_line(255, 0, 0, 255);
const Lark::Color label_fill(0, 0, 0, 180);
const Lark::Color label_text(255, 255, 255, 255);

// The label's text: the last segment of the holder's path.
std::wstring holder_name(const RectanglePropertyHolderBase& holder) {
  const std::string path = holder.path();
  // A path without a slash is used whole: rfind gives npos, and npos + 1 wraps to 0.
  return Lark::StringToWString(path.substr(path.rfind('/') + 1));
}

void draw_labels(Lark::Graphics& g, const RectanglePropertyHolderBase& holder, const Lark::Rect& rect,
                 const Lark::Rect& window) {
  const boost::shared_ptr<Lark::Font> font = SysFontCache::get("Courier New", 8);
  const HolderLabelFont metrics{font->GetHeight(), font->GetAscent(),
                                [&font](const std::wstring& text) { return font->StringWidth(text); }};
  for (const HolderLabel& label : holder_labels(rect, holder_name(holder), metrics, window.mHeight)) {
    g.SetColor(label_fill);
    g.FillRect(label.box);
    font->DrawString(&g, label.text_x, label.baseline, label.text, label_text, window);
  }
}

void outline(Lark::Graphics& g, const RectanglePropertyHolderBase& holder, const Lark::Color& fill,
             const Lark::Color& line, const Lark::Rect* window) {
  const Lark::Color kept = g.GetColor();
  const math::Point2<int> at = holder.absolute_position();
  const math::Dimensions2<int> size = holder.dimensions();
  // One less than the holder's size each way, so a holder of 100 by 40 gives a box of 99 by 39;
  // the labels are placed against the full size.
  const Lark::Rect box(at.x, at.y, size.width - 1, size.height - 1);
  g.SetColor(fill);
  g.FillRect(box);
  g.SetColor(line);
  g.DrawRect(box);
  if (window != nullptr) draw_labels(g, holder, Lark::Rect(at.x, at.y, size.width, size.height), *window);
  // Puts back the colour found on entry, so that later drawing on g does not inherit an outline's
  // colour.
  g.SetColor(kept);
}

}  // namespace

void LarkVisualHoldersManager::Impl::Draw(Lark::Graphics* g) {
  for (const Holder* holder : selected()) outline(*g, *holder, selected_fill, selected_line, nullptr);
  const Lark::Rect window(0, 0, mWidth, mHeight);
  if (active != nullptr) {
    outline(*g, *active, active_fill, active_line, &window);
  } else if (hovered != nullptr) {
    outline(*g, *hovered, hovered_fill, hovered_line, &window);
  }
}

}  // namespace nurax::lark
