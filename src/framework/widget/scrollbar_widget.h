// Lark::ScrollbarWidget: a vertical or horizontal scroll bar over a range of
// doubles, with arrow buttons, a draggable thumb and track paging.
#pragma once

#include <cstdint>

#include "framework/widget/button_listener.h"
#include "framework/widget/scroll_listener.h"
#include "framework/widget/scrollbutton_widget.h"
#include "framework/widget/widget.h"

namespace Lark {

class ScrollbarWidget : public Widget, public ButtonListener {
 public:
  using ButtonListener::ButtonPress;
  using Widget::MouseDown;
  using Widget::MouseUp;

  // Paging repeats after this many updates of holding the track, then
  // every page_repeat_interval updates.
  static constexpr int page_repeat_delay = 25;
  static constexpr int page_repeat_interval = 5;
  // An arrow steps every update once held this many updates.
  static constexpr int arrow_repeat_delay = 25;

  // The listener is required. The bar starts disabled, with both arrows.
  ScrollbarWidget(int id, ScrollListener* listener);
  ~ScrollbarWidget() override;

  virtual void SetInvisIfNoScroll(bool invisible);
  virtual void SetMaxValue(double maxValue);
  virtual void SetPageSize(double pageSize);
  virtual void SetValue(double value);
  virtual void SetHorizontal(bool horizontal);
  virtual void ResizeScrollbar(int x, int y, int width, int height);
  virtual bool AtBottom();
  virtual void GoToBottom();
  virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
  virtual int GetTrackSize();
  virtual int GetThumbSize();
  virtual int GetThumbPosition();
  virtual void ClampValue();
  virtual void SetThumbPosition(int position);
  // -1 before the thumb, 0 on it, 1 after it.
  virtual int ThumbCompare(int x, int y);

  void Update() override;
  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void ButtonPress(int id) override;
  void ButtonDownTick(int id) override;

  ScrollbuttonWidget* mUpButton;  // owned
  ScrollbuttonWidget* mDownButton;
  bool mInvisIfNoScroll = false;
  std::int32_t mId;
  double mValue = 0;  // first visible position, in [0, maximum - page size]
  double mMaxValue = 0;
  double mPageSize = 0;
  bool mHorizontal = false;
  bool mPressedOnThumb = false;
  std::int32_t mMouseDownThumbPos = 0;
  std::int32_t mMouseDownX = 0;
  std::int32_t mMouseDownY = 0;
  std::int32_t mUpdateMode = 0;  // 0 none, 1 paging backward, 2 paging forward
  std::int32_t mUpdateAcc = 0;
  std::int32_t mButtonAcc = 0;
  std::int32_t mLastMouseX = 0;
  std::int32_t mLastMouseY = 0;
  ScrollListener* mScrollListener;
};

}  // namespace Lark
