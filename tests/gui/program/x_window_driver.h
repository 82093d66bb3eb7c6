// The test's eyes and hands on one top-level window of an X display: the
// window's picture, and mouse and keyboard input sent through the XTest
// extension as if a player used them.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Xlib's types without its macros in every test file.
struct _XDisplay;

namespace nurax::test {

// Pixels as 0xRRGGBB, rows top to bottom.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool empty() const { return pixels.empty(); }
  std::uint32_t at(int x, int y) const;
  // A binary PPM, to look at after a failure.
  bool write_ppm(const std::filesystem::path& path) const;
};

class XWindowDriver {
 public:
  explicit XWindowDriver(const std::string& display_name);
  ~XWindowDriver();
  XWindowDriver(const XWindowDriver&) = delete;
  XWindowDriver& operator=(const XWindowDriver&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Waits for a shown top-level window of the title and size (a width and
  // height of 0: any size), and gives it the keyboard; false when none
  // came within the limit. The program
  // may replace its window later: every picture and input looks for the
  // window of that title and size again.
  bool find_window(const std::string& title, int width, int height, std::chrono::milliseconds limit);
  // From now on the windows found are not given the keyboard: it stays
  // where the program and the X server put it, as on a display without a
  // window manager.
  void leave_focus() { give_focus_ = false; }
  // Whether the found window holds the keyboard focus.
  bool has_focus();
  // The X window found last; 0 before any.
  unsigned long found_window() const { return window_; }
  // Whether the found window has the property, of any type and length.
  bool has_property(const char* name);
  // No window of the display holds the keyboard, as when the player has
  // turned to another program.
  void take_focus_away();

  // How many shown top-level windows have the title and size.
  int count_windows(const std::string& title, int width, int height);
  // The shown top-level windows, top-most first, as "'title' WxH" each on
  // a line of its own: what stood on the display when a wait failed.
  std::string describe_windows();

  WindowPicture picture();
  // The first icon the window offers the desktop (_NET_WM_ICON), its pixels
  // as 0xAARRGGBB; empty when it has none.
  WindowPicture icon();
  // Puts the pointer at the window coordinates, where a player rests the
  // mouse; false without the window.
  bool move(int x, int y);
  // Window coordinates; the pointer stays where it clicked.
  void click(int x, int y);
  // Two clicks in quick succession, which the program takes for a double click.
  void double_click(int x, int y);
  // Puts the pointer outside the window, where the game draws no cursor.
  void park_pointer();
  // Letters (UTF-8, any script), digits and blanks.
  void type(const std::string& text);
  // A key by its X name ("Return", "Escape", "BackSpace"), with Alt held
  // when asked.
  void key(const std::string& name, bool alt = false);
  // The window's top-left corner on the screen; false without the window.
  bool origin(int& x, int& y);
  // Whether the window is the program's full-screen one. Without a window
  // manager nothing on the window says so itself: the program's windows fix
  // their size in their size hints, its full-screen window leaves it open.
  bool full_screen();
  // What a window manager sends when the player closes the window.
  void request_close();

 private:
  // The top-most shown window of the title and size, given the keyboard
  // when it is new; false when there is none.
  bool look_for_window();
  struct Shown {
    unsigned long window;
    std::string title;
    int width;
    int height;
  };
  // The shown top-level windows, top-most first.
  std::vector<Shown> shown_windows();
  void press(unsigned keycode, bool shifted, bool alt = false);
  // A keycode with no symbol, for a letter the keyboard map lacks; 0 when
  // every key has one.
  unsigned spare_keycode();
  void pause() const;

  _XDisplay* display_ = nullptr;
  // The window found last.
  unsigned long window_ = 0;
  std::string title_;
  int width_ = 0;
  int height_ = 0;
  bool give_focus_ = true;
};

}  // namespace nurax::test
