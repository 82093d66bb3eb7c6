/*
 * Dresses a list's vertical scroll bar with skin images and falls back to the framework's own
 * drawing where an image is missing. Arrow presses change the bar's value through scroll_up and
 * scroll_down, and positions reported to the bar's listener go on to the list. Images are read
 * only in the constructors, so the main skin has to exist before a bar is built. The bar's list
 * pointer, the listener's list pointer and the list's mScrollbar are set and cleared together by
 * attach and detach.
 */
#include "lark/gui/scroll_bar.h"

#include <stdexcept>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/list_widget.h"
#include "lark/gui/skin.h"

namespace nurax::lark {

namespace {

// The three state images of the path in one step: a missing one ends the
// step, keeping those read before it. The current image is the normal one
// only when all three were found.
void read_state_images(const std::string& path, const char* normal_name, const char* active_name,
                       const char* selected_name, boost::shared_ptr<Lark::Image>& normal,
                       boost::shared_ptr<Lark::Image>& active, boost::shared_ptr<Lark::Image>& selected,
                       boost::shared_ptr<Lark::Image>& current) {
  Skin* s = skin();
  // Without a main skin all the images stay empty, which selects the framework's look when
  // drawing.
  if (s == nullptr) return;
  try {
    normal = s->image(path + normal_name);
    active = s->image(path + active_name);
    selected = s->image(path + selected_name);
    current = normal;
  } catch (const std::runtime_error&) {
    // The skin reported the missing image; the framework's look stands in.
  }
}

}  // namespace

// ---- arrow buttons

void ScrollBarButton::BL::ButtonPress(int /*id*/) {
  if (button_.bar_.list() == nullptr) return;
  // The bar creates its buttons with directions 1 and 2 only; 3 and 4 step the same way as 1 and
  // 2, and other values do nothing.
  switch (button_.direction_) {
    case 2:
    case 4:
      button_.bar_.scroll_down();
      break;
    case 1:
    case 3:
      button_.bar_.scroll_up();
      break;
    default:
      break;
  }
}

// The base gets a null listener because listener_ is a member, not yet constructed when the base
// constructor runs; the body links it afterwards.
ScrollBarButton::ScrollBarButton(ScrollBar& bar, int direction, const std::string& skin_path)
    : Lark::ScrollbuttonWidget(direction, nullptr, direction), bar_(bar), direction_(direction), listener_(*this) {
  mButtonListener = &listener_;
  read_state_images(skin_path, "/normal", "/active", "/selected", normal_, active_, selected_, current_);
  bar_.AddWidget(this);
}

ScrollBarButton::~ScrollBarButton() = default;

void ScrollBarButton::set_current(const boost::shared_ptr<Lark::Image>& image) {
  current_ = image;
  MarkDirtyFull();
}

void ScrollBarButton::Draw(Lark::Graphics* g) {
  if (current_) {
    g->DrawImage(current_.get(), 0, 0);
  } else {
    Lark::ScrollbuttonWidget::Draw(g);
  }
}

void ScrollBarButton::MouseEnter() { set_current(active_); }

void ScrollBarButton::MouseLeave() { set_current(normal_); }

void ScrollBarButton::MouseDown(int x, int y, int clickCount) {
  set_current(selected_);
  Lark::ScrollbuttonWidget::MouseDown(x, y, clickCount);
}

void ScrollBarButton::MouseUp(int /*x*/, int /*y*/) { set_current(active_); }

// ---- the bar

void ScrollBar::SBListener::ScrollPosition(int id, double value) {
  if (list != nullptr) list->ScrollPosition(id, value);
}

ScrollBar::ScrollBar(const std::string& skin_path)
    : Lark::ScrollbarWidget(0, nullptr), listener_(std::make_shared<SBListener>()) {
  // Set here, not through the base constructor, since listener_ does not exist until the base is
  // complete.
  mScrollListener = listener_.get();
  Skin* s = skin();
  if (s != nullptr) {
    const math::Dimensions2<int> size = s->dimensions(skin_path);
    Resize(0, 0, size.width, size.height);
    // A missing value would read as (0, 0), and a length of 0 counts as fixed. The check keeps
    // thumb_length_ at -1, so the framework sizes the thumb.
    if (s->attribute_exist(skin_path + "/thumb", "dimensions")) {
      thumb_length_ = s->dimensions(skin_path + "/thumb").height;
    }
  }
  // Save both framework arrows before their pointers are overwritten; the destructor needs them to
  // remove and delete them.
  framework_up_ = mUpButton;
  framework_down_ = mDownButton;
  mUpButton = new ScrollBarButton(*this, ScrollBarButton::direction_up, skin_path + "/buttons/up");
  mDownButton = new ScrollBarButton(*this, ScrollBarButton::direction_down, skin_path + "/buttons/down");
  read_state_images(skin_path, "/thumb_normal", "/thumb_active", "/thumb_selected", thumb_normal_, thumb_active_,
                    thumb_selected_, current_thumb_);
  if (s != nullptr) {
    try {
      background_ = s->image(skin_path + "/background");
    } catch (const std::runtime_error&) {
      // The skin reported the missing image: the grey track is drawn.
    }
  }
}

ScrollBar::~ScrollBar() {
  // Detach first, or the list would keep a pointer to a destroyed bar.
  detach();
  // The skinned arrows go with the framework part; its own two are ours.
  for (Lark::ScrollbuttonWidget* own : {framework_up_, framework_down_}) {
    RemoveWidget(own);
    delete own;
  }
}

void ScrollBar::detach() {
  if (list_ == nullptr) return;
  list_->RemoveWidget(this);
  list_->mScrollbar = nullptr;
  list_ = nullptr;
  listener_->list = nullptr;
}

// The list must not be null. The bar keeps its own size: on a list 300 wide, a bar 20 wide goes to
// x 280. Line count and page size are taken as they stand now. The listener gets the list only
// after the range is set, so a position reported while setting it does not reach the list.
void ScrollBar::attach(Lark::ListWidget* list) {
  detach();
  ResizeScrollbar(list->mWidth - mWidth, 0, mWidth, mHeight);
  SetMaxValue(list->GetLineCount());
  SetPageSize(list->mPageSize);
  list->mScrollbar = this;
  listener_->list = list;
  list_ = list;
  list->AddWidget(this);
}

void ScrollBar::scroll_up() {
  if (list_ != nullptr) SetValue(mValue - 1);
}

void ScrollBar::scroll_down() {
  if (list_ != nullptr) SetValue(mValue + 1);
}

bool ScrollBar::over_thumb(int x, int y) {
  if (thumb_length_ < 0) return false;
  const int position = GetThumbPosition();
  // The range is half open: a thumb at 30 with length 20 covers y from 30 to 49.
  return x >= 0 && x < mWidth && y >= position && y < position + thumb_length_;
}

void ScrollBar::set_thumb_image(const boost::shared_ptr<Lark::Image>& image) {
  // Update and MouseMove can ask for the same image repeatedly; only a real change marks the bar
  // dirty.
  if (current_thumb_ == image) return;
  current_thumb_ = image;
  MarkDirtyFull();
}

void ScrollBar::Update() {
  Lark::ScrollbarWidget::Update();
  // Restores the pressed look on each update while the thumb is held, whatever image a mouse event
  // has set meanwhile. A thumb sized by the framework never gets it.
  if (thumb_length_ >= 0 && mPressedOnThumb) set_thumb_image(thumb_selected_);
}

void ScrollBar::Draw(Lark::Graphics* g) {
  if (!background_) {
    Lark::ScrollbarWidget::Draw(g);
    return;
  }
  g->DrawImage(background_.get(), 0, 0);
  // The base Draw is skipped once there is a background, so the thumb has to be drawn here.
  DrawThumb(g, 0, GetThumbPosition(), mWidth, GetThumbSize());
}

void ScrollBar::MouseLeave() {
  Lark::ScrollbarWidget::MouseLeave();
  set_thumb_image(thumb_normal_);
}

void ScrollBar::MouseMove(int x, int y) { set_thumb_image(over_thumb(x, y) ? thumb_active_ : thumb_normal_); }

// The widget manager gives the release point in the bar's own coordinates.
void ScrollBar::MouseUp(int x, int y) { set_thumb_image(over_thumb(x, y) ? thumb_active_ : thumb_normal_); }

void ScrollBar::DrawThumb(Lark::Graphics* g, int x, int y, int width, int height) {
  if (current_thumb_) {
    // The image is drawn at its own size; width and height matter only to the framework's thumb.
    g->DrawImage(current_thumb_.get(), x, y);
  } else {
    Lark::ScrollbarWidget::DrawThumb(g, x, y, width, height);
  }
}

int ScrollBar::GetThumbSize() { return thumb_length_ >= 0 ? thumb_length_ : Lark::ScrollbarWidget::GetThumbSize(); }

}  // namespace nurax::lark
