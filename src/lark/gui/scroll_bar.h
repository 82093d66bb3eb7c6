// nurax::lark::ScrollBar, the framework's vertical scroll bar dressed from
// the skin (background, a thumb with normal, active and selected images, a
// fixed thumb length, skinned arrow buttons), serving one list at a time.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "framework/widget/button_listener.h"
#include "framework/widget/scroll_listener.h"
#include "framework/widget/scrollbar_widget.h"
#include "framework/widget/scrollbutton_widget.h"

namespace Lark {
class Image;
class ListWidget;
}  // namespace Lark

namespace nurax::lark {

class ScrollBar;

// An arrow button of a skinned scroll bar: normal, active (under the mouse)
// and selected (pressed) images, the framework's arrow without them.
class ScrollBarButton : public Lark::ScrollbuttonWidget {
 public:
  // Steps the owning bar's list by one line per press.
  class BL : public Lark::ButtonListener {
   public:
    explicit BL(ScrollBarButton& button) : button_(button) {}
    using Lark::ButtonListener::ButtonPress;
    void ButtonPress(int id) override;

   private:
    ScrollBarButton& button_;
  };

  static constexpr int direction_up = 1;
  static constexpr int direction_down = 2;

  // Images of the skin path + "/normal", "/active", "/selected"; the bar
  // takes the button as a child.
  ScrollBarButton(ScrollBar& bar, int direction, const std::string& skin_path);
  ~ScrollBarButton() override;

  using Lark::ScrollbuttonWidget::MouseDown;
  using Lark::ScrollbuttonWidget::MouseUp;

  void Draw(Lark::Graphics* g) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(int x, int y, int clickCount) override;
  void MouseUp(int x, int y) override;

  int direction() const { return direction_; }
  const boost::shared_ptr<Lark::Image>& current_image() const { return current_; }

 private:
  void set_current(const boost::shared_ptr<Lark::Image>& image);

  ScrollBar& bar_;
  boost::shared_ptr<Lark::Image> normal_;
  boost::shared_ptr<Lark::Image> active_;
  boost::shared_ptr<Lark::Image> selected_;
  boost::shared_ptr<Lark::Image> current_;
  int direction_;
  BL listener_;
};

class ScrollBar : public Lark::ScrollbarWidget {
 public:
  // Passes every scroll position on to the list the bar serves.
  class SBListener : public Lark::ScrollListener {
   public:
    void ScrollPosition(int id, double value) override;
    Lark::ListWidget* list = nullptr;
  };

  // Size, thumb length, buttons and images from the main skin at the path.
  explicit ScrollBar(const std::string& skin_path);
  ~ScrollBar() override;

  using Lark::ScrollbarWidget::MouseDown;
  using Lark::ScrollbarWidget::MouseUp;

  void Update() override;
  void Draw(Lark::Graphics* g) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseUp(int x, int y) override;
  void DrawThumb(Lark::Graphics* g, int x, int y, int width, int height) override;
  int GetThumbSize() override;

  // Leaves the list it serves, then stands at the right edge of this one
  // with its line count and page size as the range, as its child.
  virtual void attach(Lark::ListWidget* list);

  // One line up or down while attached.
  void scroll_up();
  void scroll_down();
  // -1: the framework sizes the thumb.
  void set_thumb_length(int length) { thumb_length_ = length; }
  int thumb_length() const { return thumb_length_; }
  Lark::ListWidget* list() const { return list_; }
  const boost::shared_ptr<Lark::Image>& thumb_image() const { return current_thumb_; }

 private:
  void detach();
  // Whether the point, in the bar's coordinates, lies on a fixed-length
  // thumb.
  bool over_thumb(int x, int y);
  void set_thumb_image(const boost::shared_ptr<Lark::Image>& image);

  Lark::ListWidget* list_ = nullptr;
  boost::shared_ptr<Lark::Image> thumb_normal_;
  boost::shared_ptr<Lark::Image> thumb_active_;
  boost::shared_ptr<Lark::Image> thumb_selected_;
  boost::shared_ptr<Lark::Image> current_thumb_;
  int thumb_length_ = -1;
  boost::shared_ptr<Lark::Image> background_;
  std::shared_ptr<SBListener> listener_;
  // The framework's own arrows, replaced by the skinned ones; they stay
  // children that never show or take input.
  Lark::ScrollbuttonWidget* framework_up_ = nullptr;
  Lark::ScrollbuttonWidget* framework_down_ = nullptr;
};

}  // namespace nurax::lark
