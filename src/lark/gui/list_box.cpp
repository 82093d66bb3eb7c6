/*
 * Adapts the framework's list to a skin and to callbacks. Framework events carry only a list id,
 * so one shared listener looks the box up in a registry and calls its virtual methods, which
 * redraw and pass the line on. The lines exist twice, uncut in the box and cut in the base list,
 * at the same indices; adding, removing and clearing change both and then decide anew whether a
 * scroll bar is needed. A box enters the registry before it reads its skin and joins its parent
 * last.
 */
#include "lark/gui/list_box.h"

#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget_container.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/scroll_bar.h"
#include "lark/gui/skin.h"
#include "lark/gui/widget_registry.h"

namespace nurax::lark {

namespace impl {

class LBListener : public Lark::ListListener {
 public:
  void ListClicked(int id, int line, int click_count) override;
  void ListClosed(int /*id*/) override {}
  void ListHiliteChanged(int id, int old_line, int new_line) override;
};

namespace {

using ListRegistry = WidgetRegistry<ListBox, LBListener>;

// One registry serves all boxes and is built on first use. It hands out plain pointers, so a box
// must remove its id before it is gone.
ListRegistry& list_registry() {
  static ListRegistry registry;
  return registry;
}

}  // namespace

// The framework reports the click count of any button, so a single right
// click selects too.
void LBListener::ListClicked(int id, int line, int click_count) {
  ListBox* box = list_registry().find(id);
  if (box == nullptr) return;
  // Counts other than 1 and 2 are dropped.
  if (click_count == 1) {
    box->select(line);
  } else if (click_count == 2) {
    box->double_click(line);
  }
}

void LBListener::ListHiliteChanged(int id, int old_line, int new_line) {
  if (ListBox* box = list_registry().find(id)) box->hilite_changed(old_line, new_line);
}

}  // namespace impl

namespace {

// Room kept free at the right of a line for the scroll bar.
constexpr int cut_margin = 30;
const std::wstring ellipsis = L"...";

}  // namespace

struct ListBox::Impl {
  std::string skin_path;
  boost::shared_ptr<Lark::Image> background;
  LineCallback on_double_click;
  LineCallback on_select;
  std::vector<std::wstring> texts;
  // Not owned and may be null. The destructor calls it to leave, so a parent must still exist when
  // the box is destroyed.
  Lark::WidgetContainer* parent = nullptr;
  ListBox* owner = nullptr;
  std::unique_ptr<ScrollBar> scroll_bar;
};

ListBox::ListBox(Lark::WidgetContainer* parent, const std::string& skin_path)
    : Lark::ListWidget(impl::list_registry().next_id(), nullptr, impl::list_registry().listener()),
      impl_(std::make_unique<Impl>()) {
  impl::list_registry().enter(mId, this);
  impl_->skin_path = skin_path;
  impl_->parent = parent;
  impl_->owner = this;
  try {
    read_skin(skin_path);
  } catch (...) {
    // No destructor runs for a box that failed to build: its id must not
    // keep pointing at it.
    impl::list_registry().remove(mId);
    throw;
  }
  // Comes last, so a box whose skin cannot be read never gets into the parent's list of widgets.
  if (parent != nullptr) parent->AddWidget(this);
}

ListBox::~ListBox() {
  impl::list_registry().remove(mId);
  // The bar leaves the list as it goes.
  impl_->scroll_bar.reset();
  if (impl_->parent != nullptr) impl_->parent->RemoveWidget(this);
  impl_.reset();
}

void ListBox::read_skin(const std::string& path) {
  Skin* the_skin = skin();
  const std::string font_id = path + "/font";
  if (the_skin == nullptr) throw_runtime_error(NURAX_HERE, ("Font resource not found: " + font_id).c_str());
  mFont = the_skin->font(font_id);

  const math::Point2<int> position = the_skin->position(path);
  const math::Dimensions2<int> size = the_skin->dimensions(path);
  Resize(position.x, position.y, size.width, size.height);
  impl_->background = the_skin->find_image(path + "/background");

  // The starting values for a skin that names no colour here: the loop below overwrites a colour
  // only when its node has the attribute, and the other entries otherwise keep what the base list
  // had.
  SetColor(Lark::list_color_background, Lark::Color(0, 0, 0, 0));
  SetColor(Lark::list_color_outline, Lark::Color(0, 0, 0, 0));
  struct Entry {
    const char* node;
    int index;
    bool with_image;
  };
  // An image is the background and the border: their colours stay clear.
  static constexpr Entry entries[] = {
      {"/background", Lark::list_color_background, false},
      {"/border", Lark::list_color_outline, false},
      {"/text", Lark::list_color_text, true},
      {"/hilite", Lark::list_color_hilite, true},
      {"/select", Lark::list_color_select, true},
      {"/select_text", Lark::list_color_select_text, true},
  };
  for (const Entry& entry : entries) {
    if (impl_->background && !entry.with_image) continue;
    const std::string node = path + entry.node;
    if (the_skin->attribute_exist(node, "color")) SetColor(entry.index, the_skin->color(node));
  }
}

// The width is measured when a line is added, and lines already in the list are not cut again. For
// a list 130 wide the room is 100: with characters 10 wide and an ellipsis of 30, a text of 12
// characters is cut to its first 7, since 70 + 30 just fits. Without a font the text stays whole.
std::wstring ListBox::shown_text(const std::wstring& text) {
  const int room = mWidth - cut_margin;
  if (!mFont || mFont->StringWidth(text) <= room) return text;
  // The test comes before the decrement, so the unsigned length gets down to 0 without wrapping
  // and the first try already drops one character.
  for (std::size_t length = text.size(); length-- > 0;) {
    std::wstring cut = text.substr(0, length) + ellipsis;
    if (mFont->StringWidth(cut) <= room) return cut;
  }
  // Reached when not even the bare ellipsis fits, and for a text that is empty but still too wide
  // for the room.
  return ellipsis;
}

int ListBox::add_line(const std::wstring& text) {
  impl_->texts.push_back(text);
  const int index = AddLine(shown_text(text), false);
  update_scroll_bar();
  return index;
}

void ListBox::clear() {
  RemoveAll();
  impl_->texts.clear();
  update_scroll_bar();
}

void ListBox::remove_line(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->texts.size()) return;
  impl_->texts.erase(impl_->texts.begin() + index);
  RemoveLine(index);
  update_scroll_bar();
  const int count = GetLineCount();
  // Keeps the selection on an existing line: with three lines and index 2 selected, removing one
  // leaves two lines and moves the selection to 1. An emptied list has the selection -1.
  if (count == 0) mSelectIdx = -1;
  if (mSelectIdx >= count) mSelectIdx = count - 1;
}

std::wstring ListBox::item_text(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->texts.size()) return {};
  return impl_->texts[static_cast<std::size_t>(index)];
}

void ListBox::set_on_select(LineCallback callback) { impl_->on_select = std::move(callback); }

void ListBox::set_on_double_click(LineCallback callback) { impl_->on_double_click = std::move(callback); }

void ListBox::take_focus() {
  // Outside a widget tree there is no manager, and the request is dropped.
  if (mWidgetManager != nullptr) mWidgetManager->SetFocus(this);
}

ScrollBar* ListBox::scroll_bar() const { return impl_->scroll_bar.get(); }

// Virtual, so a derived box can supply its own bar. The constructor does not call it; the first
// bar is made once added lines outgrow the list.
std::unique_ptr<ScrollBar> ListBox::create_scroll_bar() {
  return std::make_unique<ScrollBar>(impl_->skin_path + "/scrollbar");
}

void ListBox::update_scroll_bar() {
  if (GetOptimalHeight() <= mHeight) {
    impl_->scroll_bar.reset();
    return;
  }
  // A bar already there is kept while lines come and go, instead of being rebuilt for each change.
  if (impl_->scroll_bar) return;
  impl_->scroll_bar = create_scroll_bar();
  impl_->scroll_bar->attach(this);
}

void ListBox::Draw(Lark::Graphics* g) {
  // Painted first, so the base list puts its lines on top.
  if (impl_->background) g->DrawImage(impl_->background.get(), 0, 0);
  Lark::ListWidget::Draw(g);
}

void ListBox::MouseLeave() {
  Lark::ListWidget::MouseLeave();
  MarkDirtyFull();
}

void ListBox::select(int line) {
  MarkDirtyFull();
  // The selection is stored before the callback runs, so selected_index() already gives the new
  // line inside it.
  SetSelect(line);
  if (impl_->on_select) impl_->on_select(line);
}

void ListBox::double_click(int line) {
  if (impl_->on_double_click) impl_->on_double_click(line);
}

void ListBox::hilite_changed(int /*old_line*/, int /*new_line*/) { MarkDirtyFull(); }

}  // namespace nurax::lark
