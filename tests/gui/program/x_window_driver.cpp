/*
 * Finds one window of an X display by title and size, reads its pixels and sends it mouse and
 * keyboard events. find_window must come first, as it stores the title and size that
 * look_for_window matches whenever a picture or input is asked for; that way the driver follows a
 * program that replaces its window. Clicks and keys go to the X server through XTest and not to
 * the window itself, so they reach whatever lies under the pointer or holds the focus. Input
 * methods end in pause, which lets the program take the events. All drivers of the process share
 * one error handler, counted in and out.
 */
#include "gui/program/x_window_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "foundation/text.h"
#include "testkit/x_close_request.h"
#include "testkit/x_window_property.h"

namespace nurax::test {

namespace {

// Room for the program to take each event in its own frame.
constexpr auto input_gap = std::chrono::milliseconds(60);

// A window without a title gives an empty string. The name is copied because Xlib's buffer has to
// be freed here.
std::string window_title(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string title(name);
  XFree(name);
  return title;
}

// Requests on a window that went meanwhile fail; the driver looks again
// instead of letting Xlib end the process.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Xlib keeps one error handler per process: the first driver puts the
// ignoring one in place and the last puts back the one before, in whatever
// order a test's drivers end (a program started again gets its new driver
// before the old one goes).
int drivers_alive = 0;
// Meaningful only while drivers_alive is above zero; null stands for Xlib's default handler.
XErrorHandler handler_before_drivers = nullptr;

}  // namespace

// Unchecked: x must be below width and y below height. In a picture 800 wide, at(3, 2) reads index
// 2 * 800 + 3 = 1603.
std::uint32_t WindowPicture::at(int x, int y) const {
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

// The top byte of a pixel is dropped, so an icon loses its alpha here. A file that cannot be
// opened leaves the stream failed, which makes the writes do nothing and the result false.
bool WindowPicture::write_ppm(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (const std::uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16 & 0xFF), static_cast<char>(p >> 8 & 0xFF),
                         static_cast<char>(p & 0xFF)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

// Counted even when the display does not open, because the destructor counts down in either case.
XWindowDriver::XWindowDriver(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (drivers_alive++ == 0) handler_before_drivers = XSetErrorHandler(ignore_error);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // A display without XTest is closed and treated like one that never opened, so the null check on
  // display_ covers both.
  if (display_ != nullptr && XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XWindowDriver::~XWindowDriver() {
  // Closed while the ignoring handler is still in place, so a late error from this connection
  // cannot end the process.
  if (display_ != nullptr) XCloseDisplay(display_);
  if (--drivers_alive == 0) XSetErrorHandler(handler_before_drivers);
}

bool XWindowDriver::find_window(const std::string& title, int width, int height, std::chrono::milliseconds limit) {
  if (display_ == nullptr) return false;
  title_ = title;
  width_ = width;
  height_ = height;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The deadline is tested before the first look, so a limit of 0 returns false without looking.
  while (std::chrono::steady_clock::now() < deadline) {
    if (look_for_window()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::vector<XWindowDriver::Shown> XWindowDriver::shown_windows() {
  std::vector<Shown> shown;
  if (display_ == nullptr) return shown;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Only direct children of the root are listed, which is where a program's windows stand when no
  // window manager puts frames around them.
  if (XQueryTree(display_, XDefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return shown;
  // The server lists them bottom-most first.
  for (unsigned i = count; i-- > 0;) {
    XWindowAttributes attributes{};
    // A window that vanished since the query makes this call return 0 and is left out of the list.
    if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
      shown.push_back({children[i], window_title(display_, children[i]), attributes.width, attributes.height});
    }
  }
  if (children != nullptr) XFree(children);
  return shown;
}

int XWindowDriver::count_windows(const std::string& title, int width, int height) {
  const std::vector<Shown> shown = shown_windows();
  return static_cast<int>(std::count_if(shown.begin(), shown.end(), [&](const Shown& window) {
    return window.width == width && window.height == height && window.title == title;
  }));
}

std::string XWindowDriver::describe_windows() {
  std::string text;
  for (const Shown& window : shown_windows()) {
    text += "'" + window.title + "' " + std::to_string(window.width) + "x" + std::to_string(window.height) + "\n";
  }
  return text;
}

bool XWindowDriver::look_for_window() {
  Window found = 0;
  // Both must be 0 to match any size; a single 0 is compared literally.
  const bool any_size = width_ == 0 && height_ == 0;
  for (const Shown& window : shown_windows()) {
    if ((any_size || (window.width == width_ && window.height == height_)) && window.title == title_) {
      found = window.window;
      break;
    }
  }
  // Focus is given only when the window differs from the last one found. Repeated looks therefore
  // do not undo take_focus_away or a focus the program has moved. When nothing matches, window_
  // keeps its old value and the false result tells the caller not to use it.
  if (found != 0 && found != window_) {
    window_ = found;
    if (give_focus_) {
      // The sync makes the server handle the focus change before any key event that follows.
      XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
      XSync(display_, False);
    }
  }
  return found != 0;
}

// Looking for the window may itself give focus to a new one, so this tells what the program and
// server did by themselves only after leave_focus.
bool XWindowDriver::has_focus() {
  if (display_ == nullptr || !look_for_window()) return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == window_;
}

bool XWindowDriver::has_property(const char* name) {
  return display_ != nullptr && look_for_window() && has_window_property(display_, window_, name);
}

void XWindowDriver::take_focus_away() {
  if (display_ == nullptr) return;
  // With the focus on None the server discards key events until a focus is set again.
  XSetInputFocus(display_, None, RevertToNone, CurrentTime);
  XSync(display_, False);
}

WindowPicture XWindowDriver::icon() {
  WindowPicture icon;
  if (display_ == nullptr || !look_for_window()) return icon;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Up to 4 MiB of 32-bit values: more than any icon takes.
  if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1L << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return icon;
  }
  // Owns Xlib's buffer from here on, so the early returns below free it too.
  const std::unique_ptr<unsigned char, int (*)(void*)> held(data, XFree);
  // Xlib hands 32-bit values out as longs: width, height, then the pixels.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  if (format != 32 || count < 2) return icon;
  // The count includes the two size values: a 2×2 icon needs 6 values, 4 of them pixels. The check
  // above for at least 2 values keeps count - 2 from wrapping around.
  const unsigned long pixels = values[0] * values[1];
  if (values[0] == 0 || values[1] == 0 || pixels > count - 2) return icon;
  icon.width = static_cast<int>(values[0]);
  icon.height = static_cast<int>(values[1]);
  // The cast keeps the low 32 bits of each long. Values after the first icon, such as further
  // sizes, are ignored.
  for (unsigned long i = 0; i < pixels; ++i) icon.pixels.push_back(static_cast<std::uint32_t>(values[2 + i]));
  return icon;
}

WindowPicture XWindowDriver::picture() {
  WindowPicture picture;
  if (display_ == nullptr || !look_for_window()) return picture;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window_, &attributes) == 0) return picture;
  // XGetImage gives null when the window is not viewable or reaches past the screen, and the
  // picture then stays empty. XDestroyImage is a macro, hence the lambda around it as deleter.
  const std::unique_ptr<XImage, int (*)(XImage*)> image(
      XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
      [](XImage* gone) { return XDestroyImage(gone); });
  if (!image) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  const auto width = static_cast<std::size_t>(picture.width);
  picture.pixels.reserve(width * static_cast<std::size_t>(picture.height));
  // The usual 24-bit layout is copied row by row: a full-screen picture read
  // pixel by pixel takes the test long enough to slow the program it watches.
  if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
      image->blue_mask == 0xFF && (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little)) {
    picture.pixels.resize(width * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
      // Source rows are bytes_per_line apart, which may include padding, while the picture's rows
      // are packed. The unused top byte is cleared afterwards so that pixels compare equal to
      // plain 0xRRGGBB values.
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  width * sizeof(std::uint32_t));
      for (std::size_t x = 0; x < width; ++x) row[x] &= 0xFFFFFFu;
    }
    return picture;
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // For other layouts each channel is shifted down to bit 0 and scaled to 0..255. With a red
      // mask of 0xF800, a pixel's red bits of 0x8000 become 16 under a mask of 31, and 16 * 255 /
      // 31 gives 131.
      const unsigned long p = XGetPixel(image.get(), x, y);
      const auto channel = [p](unsigned long mask) {
        if (mask == 0) return 0u;
        unsigned long value = p & mask;
        while ((mask & 1u) == 0) {
          mask >>= 1u;
          value >>= 1u;
        }
        return static_cast<unsigned>(value * 255u / mask);
      };
      picture.pixels.push_back(channel(image->red_mask) << 16u | channel(image->green_mask) << 8u |
                               channel(image->blue_mask));
    }
  }
  return picture;
}

bool XWindowDriver::move(int x, int y) {
  if (display_ == nullptr || !look_for_window()) return false;
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  // XTest takes screen coordinates, so the window's position is added; asking on each move keeps
  // this right after the window has moved.
  XTranslateCoordinates(display_, window_, XDefaultRootWindow(display_), x, y, &root_x, &root_y, &child);
  XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
  pause();
  return true;
}

void XWindowDriver::click(int x, int y) {
  // Without the window nothing is pressed, as the button would land on whatever lies under the
  // pointer.
  if (!move(x, y)) return;
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  // Holds the button for one input gap, so press and release do not fall into the same frame.
  pause();
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  pause();
}

void XWindowDriver::double_click(int x, int y) {
  if (!move(x, y)) return;
  // No pause between the four events: the gaps would count against the time allowed for a double
  // click.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  }
  pause();
}

void XWindowDriver::park_pointer() {
  if (display_ == nullptr) return;
  // The last pixel of the screen, for example (1023, 767) on a 1024×768 one. It lies outside the
  // window only while the window does not reach that corner.
  XTestFakeMotionEvent(display_, -1, XDisplayWidth(display_, XDefaultScreen(display_)) - 1,
                       XDisplayHeight(display_, XDefaultScreen(display_)) - 1, CurrentTime);
  pause();
}

void XWindowDriver::type(const std::string& text) {
  for (const wchar_t c : to_wide(text)) {
    // For example, é (U+00E9) has the keysym 0xE9, while the Cyrillic ж (U+0436) has 0x01000436.
    const auto code = static_cast<unsigned long>(c);
    // Latin-1 keysyms are their code points; every other letter has the
    // Unicode keysym of its code point.
    const KeySym symbol = c == L' ' ? XK_space : code < 0x100 ? code : 0x01000000ul | code;
    const KeyCode mapped = XKeysymToKeycode(display_, symbol);
    if (mapped != 0) {
      // Upper case is the shifted symbol of a key.
      press(mapped, XkbKeycodeToKeysym(display_, mapped, 0, 0) != symbol);
    } else if (const unsigned spare = spare_keycode(); spare != 0) {
      // A letter the keyboard has not: on a free key of its own, alone.
      KeySym symbols[] = {symbol, symbol};
      // The symbol is set with and without Shift, so the key gives the letter in either state. The
      // sync has the server take the new mapping before the key is pressed.
      XChangeKeyboardMapping(display_, static_cast<int>(spare), 2, symbols, 1);
      XSync(display_, False);
      press(spare, false);
    }
  }
}

unsigned XWindowDriver::spare_keycode() {
  if (display_ == nullptr) return 0;
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display_, &first, &last);
  int per_code = 0;
  // Asked from the server on each call, so keys bound for earlier letters already count as taken.
  KeySym* symbols = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &per_code);
  if (symbols == nullptr) return 0;
  unsigned spare = 0;
  // The last free key: the first ones are taken by the server's own keys.
  for (int code = last; code >= first && spare == 0; --code) {
    bool free = true;
    // The table holds per_code symbols for each keycode, starting at first. With first 8 and
    // per_code 7, keycode 10 has entries 14 to 20, and all of them must be empty.
    for (int i = 0; i < per_code; ++i) free = free && symbols[(code - first) * per_code + i] == NoSymbol;
    if (free) spare = static_cast<unsigned>(code);
  }
  XFree(symbols);
  return spare;
}

void XWindowDriver::key(const std::string& name, bool alt) {
  const KeySym symbol = XStringToKeysym(name.c_str());
  // An unknown name sends nothing; a symbol that no key carries gives keycode 0, which press
  // ignores.
  if (symbol != NoSymbol) press(XKeysymToKeycode(display_, symbol), false, alt);
}

bool XWindowDriver::origin(int& x, int& y) {
  if (display_ == nullptr || !look_for_window()) return false;
  Window child = 0;
  return XTranslateCoordinates(display_, window_, XDefaultRootWindow(display_), 0, 0, &x, &y, &child) != 0;
}

bool XWindowDriver::full_screen() {
  if (display_ == nullptr || !look_for_window()) return false;
  XSizeHints hints{};
  long supplied = 0;
  // A window without size hints counts as not full-screen, since nothing can be told from it.
  if (XGetWMNormalHints(display_, window_, &hints, &supplied) == 0) return false;
  // Equal limits, such as 800×600 as both minimum and maximum, mean a fixed window. The flags are
  // checked first because the sizes mean nothing unless the window supplied them.
  const bool fixed = (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
                     hints.min_width == hints.max_width && hints.min_height == hints.max_height;
  return !fixed;
}

void XWindowDriver::press(unsigned keycode, bool shifted, bool alt) {
  // The look also gives focus to a window that has just replaced the old one, so the key goes
  // there.
  if (display_ == nullptr || keycode == 0 || !look_for_window()) return;
  const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
  const unsigned alt_key = XKeysymToKeycode(display_, XK_Alt_L);
  // Modifiers go down before the key and up after it, in reverse order. A modifier left down would
  // change every later key and click.
  if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  if (alt) XTestFakeKeyEvent(display_, alt_key, True, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  if (alt) XTestFakeKeyEvent(display_, alt_key, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  pause();
}

void XWindowDriver::request_close() {
  if (display_ == nullptr || !look_for_window()) return;
  request_window_close(display_, window_);
}

void XWindowDriver::pause() const {
  // The events may still wait in Xlib's buffer. The sync sends them and waits until the server has
  // handled them, so the whole sleep is left to the program.
  XSync(display_, False);
  std::this_thread::sleep_for(input_gap);
}

}  // namespace nurax::test
