// nurax::lark::ListBox: the framework's text list placed straight into a
// parent widget, skinned, with over-long lines cut to "...", a skinned
// scroll bar while the lines outgrow it, and clicks turned into callbacks.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "framework/widget/list_widget.h"

namespace Lark {
class Graphics;
class WidgetContainer;
}  // namespace Lark

namespace nurax::lark {

class ScrollBar;

class ListBox : public Lark::ListWidget {
 public:
  using LineCallback = std::function<void(int line)>;

  // Font (required: raises "Font resource not found: <id>" when the skin
  // has no path + "/font"), place, background and colours from the main
  // skin; then joins the parent.
  ListBox(Lark::WidgetContainer* parent, const std::string& skin_path);
  ~ListBox() override;
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;

  // Appends the line, shown cut to the list's width; returns its index.
  int add_line(const std::wstring& text);
  void clear();
  // Out-of-range indices are ignored.
  void remove_line(int index);
  // The uncut text; empty for an index out of range.
  std::wstring item_text(int index) const;

  int selected_index() const { return mSelectIdx; }
  // Stored as is: no redraw, no callback.
  void set_selected_index(int index) { mSelectIdx = index; }
  int line_count() { return GetLineCount(); }

  void set_on_select(LineCallback callback);
  void set_on_double_click(LineCallback callback);
  void take_focus();

  // Null while every line fits.
  ScrollBar* scroll_bar() const;

  void Draw(Lark::Graphics* g) override;
  void MouseLeave() override;

  // What the shared listener passes on.
  virtual void select(int line);
  virtual void double_click(int line);
  virtual void hilite_changed(int old_line, int new_line);
  virtual std::unique_ptr<ScrollBar> create_scroll_bar();

 private:
  struct Impl;

  void read_skin(const std::string& path);
  // The text as shown: cut to the longest prefix that fits with "...".
  std::wstring shown_text(const std::wstring& text);
  // A bar while the lines are taller than the list, none otherwise.
  void update_scroll_bar();

  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
