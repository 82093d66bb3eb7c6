// Lark::ListWidget: a vertical list of text lines with hover, selection, an
// optional scroll bar and a listener; lists linked by parent and child links
// act as the columns of one table.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/widget/scroll_listener.h"
#include "framework/widget/widget.h"

namespace Lark {

class Font;
class ScrollbarWidget;

class ListListener {
 public:
  ListListener() = default;
  ListListener(const ListListener&) = default;
  ListListener& operator=(const ListListener&) = default;
  virtual ~ListListener() = default;

  virtual void ListClicked(int /*id*/, int /*index*/, int /*clickCount*/) {}
  virtual void ListClosed(int /*id*/) {}
  virtual void ListHiliteChanged(int /*id*/, int /*oldIndex*/, int /*newIndex*/) {}
};

// Colour table entries of a list.
inline constexpr int list_color_background = 0;
inline constexpr int list_color_outline = 1;
inline constexpr int list_color_text = 2;
inline constexpr int list_color_hilite = 3;
inline constexpr int list_color_select = 4;
inline constexpr int list_color_select_text = 5;

class ListWidget : public Widget, public ScrollListener {
 public:
  using Widget::MouseDown;
  using Widget::MouseUp;
  using Widget::Resize;
  using Widget::SetColor;

  // The listener may be null.
  ListWidget(int id, const boost::shared_ptr<Font>& font, ListListener* listener);
  ~ListWidget() override;

  virtual std::wstring GetSortKey(int index);
  virtual void Sort(bool ascending);
  virtual std::wstring GetStringAt(int index);
  // Returns the new line's index.
  virtual int AddLine(const std::wstring& line, bool alphabetically);
  virtual void SetLine(int index, const std::wstring& line);
  virtual int GetLineCount();
  // Case-sensitive; -1 when absent.
  virtual int GetLineIdx(const std::wstring& line);
  virtual void SetColor(const std::wstring& line, const Color& color);
  virtual void SetLineColor(int index, const Color& color);
  virtual void RemoveLine(int index);
  virtual void RemoveAll();
  virtual int GetOptimalWidth();
  virtual int GetOptimalHeight();
  virtual void SetSelect(int index);

  void RemovedFromManager(WidgetManager* manager) override;
  void Draw(Graphics* g) override;
  void OrderInManagerChanged() override;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseWheel(int delta) override;
  void ScrollPosition(int scrollbarId, double position) override;

  std::int32_t mId;
  boost::shared_ptr<Font> mFont;
  ScrollbarWidget* mScrollbar = nullptr;  // not owned
  std::int32_t mJustify = 0;              // 0 left, 1 centred, else right
  std::vector<std::wstring> mLines;
  std::vector<Color> mLineColors;
  double mPosition = 0;  // first visible line, may be fractional
  double mPageSize = 0;
  std::int32_t mHiliteIdx = -1;
  std::int32_t mSelectIdx = -1;
  ListListener* mListListener;
  ListWidget* mParentList = nullptr;
  ListWidget* mChildList = nullptr;
  bool mSortFromChild = false;
  bool mDrawOutline = true;
  std::int32_t mSortKeyLength = 0;  // keys are padded with '0' on the left to this length
  std::int32_t mItemHeight;         // -1: the font's height
  bool mDrawSelectWhenHilited = false;
  bool mFingerWhenHilited = true;
  // Pixels the text is moved left, for an owner that scrolls the lines
  // sideways.
  std::int32_t mHorizontalOffset = 0;

 private:
  // Every list of the chain, from the topmost.
  std::vector<ListWidget*> Chain();
  int LineHeight() const;
  void SetHilite(int index);
};

}  // namespace Lark
