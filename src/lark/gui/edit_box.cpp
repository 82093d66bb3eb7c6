/*
 * Places the framework's text entry directly in a parent widget, takes its look from the skin and
 * turns its listener calls into function objects. One listener serves the boxes: it gets a widget
 * id, looks the box up in a shared registry and passes the call on. Typing and Enter arrive by
 * that path, while text changes are found by comparing the text at each update. A box therefore
 * has to be registered under its id from construction to destruction.
 */
#include "lark/gui/edit_box.h"

#include <utility>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget_container.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/skin.h"
#include "lark/gui/widget_registry.h"

namespace nurax::lark {

namespace impl {

class EBListener : public Lark::EditListener {
 public:
  void EditWidgetText(int id, const std::wstring& text) override;
  bool AllowKey(int id, int key) override;
  bool AllowChar(int id, wchar_t character) override;
  bool AllowText(int id, const std::wstring& text) override;
};

namespace {

using EditRegistry = WidgetRegistry<EditBox, EBListener>;

// Built on first use and shared by the boxes; it hands out their ids, keeps the id-to-box table
// and owns the listener they all use.
EditRegistry& edit_registry() {
  static EditRegistry registry;
  return registry;
}

}  // namespace

// The text argument is ignored: on_enter() passes the box's own string to the callback. An id
// without a box does nothing.
void EBListener::EditWidgetText(int id, const std::wstring& /*text*/) {
  if (EditBox* box = edit_registry().find(id)) box->on_enter();
}

// A box that is gone allows nothing.
bool EBListener::AllowKey(int id, int key) {
  const EditBox* box = edit_registry().find(id);
  return box != nullptr && box->allow_key(key);
}

bool EBListener::AllowChar(int id, wchar_t character) {
  const EditBox* box = edit_registry().find(id);
  return box != nullptr && box->allow_char(character);
}

bool EBListener::AllowText(int id, const std::wstring& text) {
  const EditBox* box = edit_registry().find(id);
  return box != nullptr && box->allow_text(text);
}

}  // namespace impl

struct EditBox::Impl {
  std::string skin_path;
  boost::shared_ptr<Lark::Image> background;
  EnterCallback on_enter;
  ChangeCallback on_change;
  std::wstring last_text;
  CharFilter char_filter;
  Lark::WidgetContainer* parent = nullptr;
  EditBox* owner = nullptr;
};

// The base receives its id and the shared listener first, so mId is valid when the box is
// registered. Registration comes before AddWidget, so the listener can already find the box once
// the parent holds it. An empty path skips the skin entirely, leaving the base's colours and font
// as they are.
EditBox::EditBox(Lark::WidgetContainer* parent, const std::string& skin_path)
    : Lark::EditWidget(impl::edit_registry().next_id(), impl::edit_registry().listener()),
      impl_(std::make_unique<Impl>()) {
  impl::edit_registry().enter(mId, this);
  impl_->skin_path = skin_path;
  impl_->parent = parent;
  impl_->owner = this;
  if (!skin_path.empty()) read_skin(skin_path);
  if (parent != nullptr) parent->AddWidget(this);
}

EditBox::EditBox(Lark::WidgetContainer* parent) : EditBox(parent, std::string()) {}

// Unregistering comes first, so a listener call made while the parent removes the widget finds no
// box and cannot reach one that is half destroyed.
EditBox::~EditBox() {
  impl::edit_registry().remove(mId);
  if (impl_->parent != nullptr) impl_->parent->RemoveWidget(this);
  impl_.reset();
}

// Background and outline are made transparent before the skin is looked up, so they are clear even
// when there is no skin; place, font and image are then left alone.
void EditBox::read_skin(const std::string& path) {
  set_table_color(Lark::edit_color_background, Lark::Color(0, 0, 0, 0));
  set_table_color(Lark::edit_color_outline, Lark::Color(0, 0, 0, 0));
  Skin* the_skin = skin();
  if (the_skin == nullptr) return;

  const math::Point2<int> position = the_skin->position(path);
  const math::Dimensions2<int> size = the_skin->dimensions(path);
  Resize(position.x, position.y, size.width, size.height);
  mFont = the_skin->find_font(path + "/font");
  impl_->background = the_skin->find_image(path);

  struct Entry {
    const char* node;
    int index;
    bool with_image;
  };
  // An image is the background and the border: their colours stay clear.
  static constexpr Entry entries[] = {
      {"/background", Lark::edit_color_background, false},
      {"/border", Lark::edit_color_outline, false},
      {"/text", Lark::edit_color_text, true},
      {"/hilite", Lark::edit_color_selection, true},
      {"/hilite_text", Lark::edit_color_selected_text, true},
  };
  // With an image only the three text colours are read; without one, all five. A node lacking a
  // "color" attribute keeps the colour already in the table.
  for (const Entry& entry : entries) {
    if (impl_->background && !entry.with_image) continue;
    const std::string node = path + entry.node;
    if (the_skin->attribute_exist(node, "color")) set_table_color(entry.index, the_skin->color(node));
  }
}

// Grows the table when needed: with 2 colours and index 4 it becomes 5 long, slots 2 and 3 holding
// default colours. The index must not be negative, as the cast would make it a huge slot.
void EditBox::set_table_color(int index, const Lark::Color& color) {
  const auto slot = static_cast<std::size_t>(index);
  if (mColors.size() <= slot) mColors.resize(slot + 1);
  mColors[slot] = color;
}

void EditBox::set_text(const std::wstring& text) { SetText(text, true); }

void EditBox::set_background_color(const Lark::Color& color) { set_table_color(Lark::edit_color_background, color); }
void EditBox::set_border_color(const Lark::Color& color) { set_table_color(Lark::edit_color_outline, color); }
void EditBox::set_text_color(const Lark::Color& color) { set_table_color(Lark::edit_color_text, color); }
void EditBox::set_hilite_color(const Lark::Color& color) { set_table_color(Lark::edit_color_selection, color); }
void EditBox::set_hilite_text_color(const Lark::Color& color) {
  set_table_color(Lark::edit_color_selected_text, color);
}

void EditBox::set_background_image(const boost::shared_ptr<Lark::Image>& image) { impl_->background = image; }

void EditBox::set_on_enter(EnterCallback callback) { impl_->on_enter = std::move(callback); }
void EditBox::set_callback(ChangeCallback callback) { impl_->on_change = std::move(callback); }
void EditBox::set_char_filter(CharFilter filter) { impl_->char_filter = std::move(filter); }

void EditBox::on_enter() {
  if (impl_->on_enter) impl_->on_enter(mString);
}

bool EditBox::allow_char(wchar_t character) const { return impl_->char_filter ? impl_->char_filter(character) : true; }

void EditBox::take_focus() {
  if (mWidgetManager != nullptr) mWidgetManager->SetFocus(this);
}

void EditBox::Update() {
  Lark::EditWidget::Update();
  // Text set by set_text() is reported here too, but a change undone before the next update is
  // not. last_text is stored after the callback, so what the callback itself writes into the box
  // is not reported again.
  if (mString == impl_->last_text) return;
  if (impl_->on_change) impl_->on_change();
  impl_->last_text = mString;
}

void EditBox::Draw(Lark::Graphics* g) {
  // Drawn before the base, so that the text lies over the image.
  if (impl_->background) g->DrawImage(impl_->background.get(), 0, 0);
  Lark::EditWidget::Draw(g);
}

}  // namespace nurax::lark
