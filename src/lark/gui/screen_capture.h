// Pictures of what the widgets show: a screen's or a control's widget tree
// drawn into a new image, a snapshot of the whole widget area and a copy of
// it into an image of the application's size.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

namespace Lark {
class Image;
class MemoryImage;
class WidgetContainer;
class WidgetManager;
}  // namespace Lark

namespace nurax::lark {

class BasicScreen;
class Control;

// The screen's root control tree drawn at (0, 0) into a transparent memory
// image of the screen's size, drawn even while the root control is hidden
// (it stays hidden).
std::unique_ptr<Lark::MemoryImage> create_screen_image(BasicScreen& screen);
// The same into a 1024 x 1024 render-target image, the tree at the root
// control's own position, blended linearly; null without a renderer that
// makes such images.
std::unique_ptr<Lark::Image> create_screen_render_target(BasicScreen& screen);

// The control's widget tree drawn at (0, 0) into a transparent memory image
// of its size. A control outside any widget manager borrows the
// application's for the draw.
boost::shared_ptr<Lark::MemoryImage> create_control_image(Control& control);
// The same into a render-target image; empty for a control of no width or
// no height, or without a renderer that makes such images.
boost::shared_ptr<Lark::Image> create_control_render_target(Control& control);

// The manager pointer of the widget and of its whole subtree.
void set_widget_manager_recursive(Lark::WidgetContainer* widget, Lark::WidgetManager* manager);

// The application's widget tree drawn into a new image whose sides are the
// application's rounded up to powers of two (blank when there is no widget
// manager). A render-target image when the renderer makes them, else a
// memory image; empty without an application.
boost::shared_ptr<Lark::Image> snapshot_screen();
// The same at exactly the application's size, blended linearly.
boost::shared_ptr<Lark::Image> snapshot_screen_exact();

// Draws the current picture of the widget area into the image, which must
// have the application's size: any other size (or no application) throws
// std::runtime_error "Attempt to capture the screen in the invalid size of
// the image".
void capture_screen(Lark::Image& image);

}  // namespace nurax::lark
