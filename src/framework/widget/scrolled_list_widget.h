// Lark::ScrolledListWidget: a list with a vertical and a horizontal scroll
// bar, as the window system's list box with both bars: the sideways extent
// grows to the widest line, the wheel scrolls, and the arrow keys move the
// selection (up and down) or the lines (left and right).
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "framework/widget/list_widget.h"
#include "framework/widget/scroll_listener.h"
#include "framework/widget/scrollbar_widget.h"
#include "framework/widget/widget.h"

namespace Lark {

class Font;

class ScrolledListWidget : public Widget, public ScrollListener {
 public:
  using Widget::Resize;

  // The thickness of both bars.
  static constexpr int bar_size = 16;

  // The list's id, font and listener (which may be null).
  ScrolledListWidget(int id, const boost::shared_ptr<Font>& font, ListListener* listener);
  ~ScrolledListWidget() override;

  // Appends a line and widens the sideways extent to it plus one average
  // character; returns its index.
  int AddLine(const std::wstring& line);
  // Shows the line whole, scrolling as little as it takes.
  void ShowLine(int index);

  ListWidget& List() { return mList; }
  ScrollbarWidget& VerticalBar() { return mVertical; }
  ScrollbarWidget& HorizontalBar() { return mHorizontal; }
  // The sideways extent in pixels.
  int HorizontalExtent() const { return mExtent; }

  void Resize(int x, int y, int width, int height) override;
  void Draw(Graphics* g) override;
  void KeyDown(int key) override;
  void MouseWheel(int delta) override;
  void ScrollPosition(int scrollbarId, double position) override;

 private:
  void UpdateHorizontalBar();
  // Selects the line, clamped to the lines, and shows it.
  void SelectLine(int index);
  // The line under a resting mouse changes when the lines move beneath it.
  void RehupHilite();

  ListWidget mList;
  ScrollbarWidget mVertical;
  ScrollbarWidget mHorizontal;
  // The horizontal bar counts in average characters, so that its arrows
  // step by one.
  int mCharWidth;
  int mExtent = 0;
};

}  // namespace Lark
