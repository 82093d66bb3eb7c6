/*
 * Draws a screen, a single control or the whole application into an image instead of onto the
 * display. The functions share one pattern: make a target, wrap it in a graphics object and let
 * the widgets draw themselves, with guards that change a widget's visibility or manager for the
 * draw and restore it on leaving. Targets are memory images or render targets, and the latter need
 * a renderer and can come back null. Capturing into a caller's image goes through a snapshot,
 * whose pixels are read back and then drawn.
 */
#include "lark/gui/screen_capture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/profile/profile.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/app_access.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/control.h"
#include "lark/gui/gui_math.h"

namespace nurax::lark {

namespace {

constexpr int screen_render_target_side = 1024;

Lark::WidgetManager* app_widget_manager(Lark::LarkAppBase* app) {
  return app != nullptr ? dynamic_cast<Lark::WidgetManager*>(app->mWidgetManager.get()) : nullptr;
}

// A render-target image of the size; null when the renderer makes none.
Lark::Image* new_render_target(int width, int height) {
  Lark::LarkAppBase* app = app_base();
  // The result is a raw pointer that the caller owns; the callers here put it straight into a
  // smart pointer.
  if (app == nullptr || !app->mD3DInterface) return nullptr;
  return app->mD3DInterface->CreateRenderTargetImage(width, height);
}

boost::shared_ptr<Lark::MemoryImage> new_blank_image(int width, int height) {
  auto image = boost::make_shared<Lark::MemoryImage>();
  image->Create(width, height);
  image->Clear();
  return image;
}

// Shows the widget for the draw and gives it back its own visibility
// after, without the effects a control's hide would start.
class ShownForDrawing {
 public:
  explicit ShownForDrawing(Lark::Widget* widget) : widget_(widget), visible_(widget->mVisible) {
    widget_->mVisible = true;
  }
  ~ShownForDrawing() { widget_->mVisible = visible_; }
  ShownForDrawing(const ShownForDrawing&) = delete;
  ShownForDrawing& operator=(const ShownForDrawing&) = delete;

 private:
  Lark::Widget* widget_;
  bool visible_;
};

// Lends the application's widget manager to a control outside every tree.
class BorrowedManager {
 public:
  explicit BorrowedManager(Lark::Widget* widget) : widget_(widget) {
    // A control that has a manager keeps it, and since nothing was lent, the destructor will not
    // take it away.
    if (widget_->mWidgetManager != nullptr) return;
    Lark::WidgetManager* manager = app_widget_manager(app_base());
    if (manager == nullptr) return;
    set_widget_manager_recursive(widget_, manager);
    lent_ = true;
  }
  ~BorrowedManager() {
    if (lent_) set_widget_manager_recursive(widget_, nullptr);
  }
  BorrowedManager(const BorrowedManager&) = delete;
  BorrowedManager& operator=(const BorrowedManager&) = delete;

 private:
  Lark::Widget* widget_;
  bool lent_ = false;
};

// The application's widget tree into a new image of the size: a render
// target when the renderer makes them, else a memory image.
boost::shared_ptr<Lark::Image> draw_widget_area(int width, int height, bool linear_blend) {
  Lark::LarkAppBase* app = app_base();
  if (app == nullptr) return {};
  boost::shared_ptr<Lark::Image> image(new_render_target(width, height));
  if (!image) image = new_blank_image(width, height);
  // Without a manager the image is still returned, with no widgets drawn into it.
  if (Lark::WidgetManager* manager = app_widget_manager(app)) {
    Lark::Graphics g(image.get());
    if (linear_blend) {
      g.SetLinearBlend(true);
    } else {
      // What the render target's viewport does: nothing beyond the
      // application's area.
      g.ClipRect(0, 0, app->mWidth, app->mHeight);
    }
    manager->DrawScreen(&g);
  }
  return image;
}

// The pixels of the image read back into a memory image; empty when they
// cannot be read.
boost::shared_ptr<Lark::MemoryImage> read_back(Lark::Image& image) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  if (width <= 0 || height <= 0) return {};
  // The lock has to outlive the copying loop, which reads straight from its bits.
  const Lark::Image::Lock lock(image, Lark::Rect(0, 0, width, height), Lark::Image::lock_read);
  if (lock.mBits == nullptr) return {};
  auto copy = new_blank_image(width, height);
  std::uint32_t* out = copy->GetBits();
  const auto* in = static_cast<const unsigned char*>(lock.mBits);
  const auto row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    // Copied row by row because the locked rows lie mPitch bytes apart, which can be more than
    // their pixels take: 100 pixels are 400 bytes, even if the pitch is 512.
    std::memcpy(out + static_cast<std::ptrdiff_t>(y) * width, in + static_cast<std::ptrdiff_t>(y) * lock.mPitch,
                row_bytes);
  }
  // The pixels were written through the raw pointer, so the image has to be told.
  copy->BitsChanged();
  return copy;
}

}  // namespace

std::unique_ptr<Lark::MemoryImage> create_screen_image(BasicScreen& screen) {
  const ProfileScope scope("create_screen_image");
  const math::Dimensions2<int> size = screen.dimensions();
  auto image = std::make_unique<Lark::MemoryImage>();
  image->Create(size.width, size.height);
  image->Clear();
  Control& root = screen.control();
  Lark::Graphics g(image.get());
  g.SetLinearBlend(false);
  // Placed before the draw so that a hidden root is drawn too; its own visibility returns when the
  // function ends.
  const ShownForDrawing shown(root.widget());
  root.draw_to(&g, 0, 0);
  return image;
}

std::unique_ptr<Lark::Image> create_screen_render_target(BasicScreen& screen) {
  std::unique_ptr<Lark::Image> image(new_render_target(screen_render_target_side, screen_render_target_side));
  // There is no fallback to a memory image here: the caller gets null.
  if (!image) return image;
  Control& root = screen.control();
  Lark::Graphics g(image.get());
  g.SetLinearBlend(true);
  const ShownForDrawing shown(root.widget());
  // The root is drawn at its own position, whereas create_screen_image() puts it at the image's
  // origin.
  const math::Point2<int> at = root.position();
  root.draw_to(&g, at.x, at.y);
  return image;
}

boost::shared_ptr<Lark::MemoryImage> create_control_image(Control& control) {
  const math::Dimensions2<int> size = control.dimensions();
  auto image = new_blank_image(size.width, size.height);
  // The manager is lent until the function ends, so it covers the whole draw.
  const BorrowedManager borrowed(control.widget());
  Lark::Graphics g(image.get());
  control.draw_to(&g, 0, 0);
  return image;
}

boost::shared_ptr<Lark::Image> create_control_render_target(Control& control) {
  const math::Dimensions2<int> size = control.dimensions();
  // An empty control gives an empty pointer without asking the renderer for a target.
  if (size.width == 0 || size.height == 0) return {};
  boost::shared_ptr<Lark::Image> image(new_render_target(size.width, size.height));
  if (!image) return image;
  const BorrowedManager borrowed(control.widget());
  Lark::Graphics g(image.get());
  control.draw_to(&g, 0, 0);
  return image;
}

void set_widget_manager_recursive(Lark::WidgetContainer* widget, Lark::WidgetManager* manager) {
  // Each widget holds its own pointer to the manager, so the whole subtree has to be set, and
  // cleared again with null.
  widget->mWidgetManager = manager;
  for (Lark::Widget* child : widget->mWidgets) set_widget_manager_recursive(child, manager);
}

boost::shared_ptr<Lark::Image> snapshot_screen() {
  Lark::LarkAppBase* app = app_base();
  if (app == nullptr) return {};
  // Negative sizes become 0 first, since -1 turned into an unsigned number would be 4294967295.
  auto width = static_cast<std::uint32_t>(std::max(app->mWidth, 0));
  auto height = static_cast<std::uint32_t>(std::max(app->mHeight, 0));
  // An application of 800 by 600 gives an image of 1024 by 1024 with the picture in its top left
  // corner.
  return draw_widget_area(static_cast<int>(next_power_of_two(width)), static_cast<int>(next_power_of_two(height)),
                          false);
}

boost::shared_ptr<Lark::Image> snapshot_screen_exact() {
  Lark::LarkAppBase* app = app_base();
  if (app == nullptr) return {};
  return draw_widget_area(app->mWidth, app->mHeight, true);
}

void capture_screen(Lark::Image& image) {
  const ProfileScope scope("capture_screen");
  Lark::LarkAppBase* app = app_base();
  // The image must have exactly the application's size; a missing application is reported in the
  // same way.
  if (app == nullptr || image.GetWidth() != app->mWidth || image.GetHeight() != app->mHeight) {
    NURAX_THROW(std::runtime_error, "Attempt to capture the screen in the invalid size of the image");
  }
  const boost::shared_ptr<Lark::Image> snapshot = snapshot_screen();
  // From here on a failure is silent and leaves the caller's image as it was.
  if (!snapshot) return;
  const boost::shared_ptr<Lark::MemoryImage> copy = read_back(*snapshot);
  if (!copy) return;
  const ProfileScope draw_scope("g.DrawImage(&dd_image, 0, 0)");
  Lark::Graphics g(&image);
  // The copy can be larger than the image because the snapshot's sides were rounded up. Drawn at
  // the origin, the surplus falls outside.
  g.DrawImage(copy.get(), 0, 0);
}

}  // namespace nurax::lark
