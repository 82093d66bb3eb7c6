// nurax::lark::EditBox: the framework's one-line text entry placed straight
// into a parent widget, with its place, font, background and colours taken
// from the skin and its events turned into function objects.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "framework/color.h"
#include "framework/widget/edit_widget.h"

namespace Lark {
class Font;
class Graphics;
class Image;
class WidgetContainer;
}  // namespace Lark

namespace nurax::lark {

class EditBox : public Lark::EditWidget {
 public:
  using EnterCallback = std::function<void(const std::wstring& text)>;
  using ChangeCallback = std::function<void()>;
  // False drops the character.
  using CharFilter = std::function<bool(wchar_t character)>;

  // Reads the skin at the path, then joins the parent.
  EditBox(Lark::WidgetContainer* parent, const std::string& skin_path);
  // Joins the parent; nothing is read from the skin.
  explicit EditBox(Lark::WidgetContainer* parent);
  ~EditBox() override;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;

  const std::wstring& text() const { return mString; }
  void set_text(const std::wstring& text);
  // -1: no limit.
  void set_limit(int characters) { mMaxChars = characters; }
  // In pixels of the box's font; -1: no limit.
  void set_max_width(int pixels) { mMaxPixels = pixels; }

  // Written into the colour table without a redraw.
  void set_background_color(const Lark::Color& color);
  void set_border_color(const Lark::Color& color);
  void set_text_color(const Lark::Color& color);
  void set_hilite_color(const Lark::Color& color);
  void set_hilite_text_color(const Lark::Color& color);
  void set_font(const boost::shared_ptr<Lark::Font>& font) { mFont = font; }
  void set_background_image(const boost::shared_ptr<Lark::Image>& image);

  void set_on_enter(EnterCallback callback);
  // Called once per update in which the text was found changed.
  void set_callback(ChangeCallback callback);
  void set_char_filter(CharFilter filter);
  // Asks the widget manager for the keyboard focus.
  void take_focus();

  // What the shared listener passes on.
  void on_enter();
  bool allow_char(wchar_t character) const;
  bool allow_key(int /*key*/) const { return true; }
  bool allow_text(const std::wstring& /*text*/) const { return true; }

  void Update() override;
  void Draw(Lark::Graphics* g) override;

 private:
  struct Impl;

  void read_skin(const std::string& path);
  void set_table_color(int index, const Lark::Color& color);

  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
