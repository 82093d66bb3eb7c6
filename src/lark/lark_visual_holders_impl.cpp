/*
 * Turns mouse and keyboard input into changes of the property selection and of holder positions. A
 * move collects in open_move: a drag that starts on a holder keeps its press point there until
 * MouseUp closes it, while Shift drags and Shift with arrows add up steps until a KeyUp. Closed
 * records go to undo, and KeyChar carries them between undo and redo. The selection lives in the
 * property window, so selected() asks for it anew on each call. Holders are kept as raw pointers,
 * which forget must drop before a holder goes away.
 */
#include "lark/lark_visual_holders_impl.h"

#include <algorithm>

#include "framework/app/app_widget_manager.h"
#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"
#include "lark/lark_visual_holders_event_listener.h"
#include "lark/property_wnd.h"
#include "lark/rectangle_property_holder.h"
#include "platform/window/keyboard.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace nurax::lark {

namespace {

constexpr int key_shift = static_cast<int>(platform::VK_SHIFT);
constexpr int key_ctrl = static_cast<int>(platform::VK_CONTROL);
constexpr int key_left = static_cast<int>(platform::VK_LEFT);
constexpr int key_up = static_cast<int>(platform::VK_UP);
constexpr int key_right = static_cast<int>(platform::VK_RIGHT);
constexpr int key_down = static_cast<int>(platform::VK_DOWN);
constexpr wchar_t ctrl_z = 26;

constexpr int button_left = 0;
constexpr int button_right = 1;

// Relies on the four arrow codes being consecutive: left 37, up 38, right 39, down 40.
bool is_arrow(int key) { return key >= key_left && key <= key_down; }

// Down is the default case, so the key must have passed is_arrow first.
math::Point2<int> arrow_step(int key) {
  switch (key) {
    case key_left:
      return {-1, 0};
    case key_right:
      return {1, 0};
    case key_up:
      return {0, -1};
    default:
      return {0, 1};
  }
}

void move_by(RectanglePropertyHolderBase& holder, const math::Point2<int>& delta) {
  holder.set_position(holder.position() + delta);
}

// The holder's position with one edge lined up with the reference's.
math::Point2<int> aligned(int key, const RectanglePropertyHolderBase& reference,
                          const RectanglePropertyHolderBase& holder) {
  const math::Point2<int> at = reference.position();
  const math::Dimensions2<int> size = reference.dimensions();
  const math::Dimensions2<int> own = holder.dimensions();
  math::Point2<int> position = holder.position();
  switch (key) {
    case key_left:
      position.x = at.x;
      break;
    case key_up:
      position.y = at.y;
      break;
    case key_right:
      // Lines up the right edges: a reference at x 100 with width 80 ends at 180, so a holder 30
      // wide goes to x 150.
      position.x = at.x + size.width - own.width;
      break;
    default:
      position.y = at.y + size.height - own.height;
      break;
  }
  return position;
}

// Visible, and the point lies in its rectangle in window coordinates.
bool holds_point(const RectanglePropertyHolderBase& holder, const math::Point2<int>& point) {
  if (!holder.visible()) return false;
  const math::Point2<int> at = holder.absolute_position();
  const math::Dimensions2<int> size = holder.dimensions();
  // The right and bottom edges are exclusive: at x 10 with width 5 the holder covers 10 to 14, so
  // two holders side by side do not both claim the shared edge.
  return point.x >= at.x && point.x < at.x + size.width && point.y >= at.y && point.y < at.y + size.height;
}

}  // namespace

LarkVisualHoldersManager::Impl::Holder* LarkVisualHoldersManager::Impl::holder_at(int x, int y) const {
  // Searches from the back, because the last holder in the list is the top-most.
  const auto top = std::find_if(holders.rbegin(), holders.rend(), [&](const Holder* holder) {
    return holds_point(*holder, {x, y});
  });
  return top == holders.rend() ? nullptr : *top;
}

std::vector<LarkVisualHoldersManager::Impl::Holder*> LarkVisualHoldersManager::Impl::selected() const {
  prop_wnd::NodeList nodes;
  std::vector<Holder*> found;
  if (!PropertyWnd::instance().selection(nodes)) return found;
  for (const properties::Properties* node : nodes) {
    for (Holder* holder : holders) {
      // Several holders may share one node and all of them count, but each holder is listed once
      // even if its node turns up twice.
      if (holder->node() == node && std::find(found.begin(), found.end(), holder) == found.end()) {
        found.push_back(holder);
      }
    }
  }
  return found;
}

bool LarkVisualHoldersManager::Impl::shift_held() const {
  return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(key_shift);
}

// Reaches the listeners of whatever is selected at the moment of the call, so a deselection must
// be told before the selection changes and a new selection after it.
void LarkVisualHoldersManager::Impl::tell_selected(bool selected_now) const {
  each_selected_listener([&](LarkVisualHoldersEventListener& listener, Holder& holder) {
    if (selected_now) {
      listener.on_selected(holder);
    } else {
      listener.on_deselected(holder);
    }
  });
}

LarkVisualHoldersManager::Impl::Move& LarkVisualHoldersManager::Impl::open_record() {
  if (!open_move) open_move = Move{};
  return *open_move;
}

void LarkVisualHoldersManager::Impl::commit_open_move() {
  // Steps that cancel out, such as one to the right and one to the left, leave a zero move; that
  // record is dropped and redo stays as it was.
  if (open_move && (open_move->dx != 0 || open_move->dy != 0)) {
    undo.push_back(std::move(*open_move));
    redo.clear();
  }
  // Needed after the move above as well: a moved-from optional still holds a value and would count
  // as an open record.
  open_move.reset();
}

void LarkVisualHoldersManager::Impl::replay(const Move& record, int sign) {
  for (Holder* holder : record.holders) {
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) continue;
    move_by(*holder, {record.dx * sign, record.dy * sign});
  }
}

// The pointer is compared but never followed, so this does not depend on the holder's contents.
void LarkVisualHoldersManager::Impl::forget(Holder* holder) {
  if (hovered == holder) hovered = nullptr;
  if (active == holder) active = nullptr;
  for (std::vector<Move>* records : {&undo, &redo}) {
    for (Move& record : *records) record.holders.erase(holder);
    // A record left without holders would make an undo or redo step that moves nothing.
    std::erase_if(*records, [](const Move& record) { return record.holders.empty(); });
  }
  if (open_move) {
    open_move->holders.erase(holder);
    if (open_move->holders.empty()) open_move.reset();
  }
  listeners.erase(holder);
}

void LarkVisualHoldersManager::Impl::MouseMove(int x, int y) {
  mouse = {x, y};
  hovered = holder_at(x, y);
}

void LarkVisualHoldersManager::Impl::MouseWheel(int delta) {
  if (delta > 0) {
    // The top-most holder under the mouse goes to the bottom.
    const auto top = std::find(holders.rbegin(), holders.rend(), holder_at(mouse.x, mouse.y));
    if (top != holders.rend()) {
      Holder* holder = *top;
      // The base of a reverse iterator lies one element further on, so the next one's base is the
      // element itself. With A, B, C in the list and C on top under the mouse, C is erased and put
      // in front: C, A, B.
      holders.erase(std::next(top).base());
      holders.insert(holders.begin(), holder);
    }
  } else if (delta < 0) {
    // The bottom-most holder under the mouse goes to the top.
    const auto bottom =
        std::find_if(holders.begin(), holders.end(), [&](const Holder* holder) { return holds_point(*holder, mouse); });
    if (bottom != holders.end()) {
      Holder* holder = *bottom;
      holders.erase(bottom);
      holders.push_back(holder);
    }
  }
  // The order may have changed under a mouse that did not move, so the hover is looked up again.
  hovered = holder_at(mouse.x, mouse.y);
}

void LarkVisualHoldersManager::Impl::MouseDown(int x, int y, int button, int) {
  if (button == button_right) {
    // Must come before the selection changes, while selected() still finds the old holders.
    tell_selected(false);
    PropertyWnd& window = PropertyWnd::instance();
    if (Holder* holder = holder_at(x, y)) {
      if (platform::GetAsyncKeyState(key_ctrl) < 0) {
        window.add_to_selection(holder->node());
      } else {
        window.select(holder->node());
        // The point is relative to this widget: its origin makes it a window point, and
        // ClientToScreen then makes that a screen point.
        const math::Point2<int> origin = GetAbsPos();
        platform::POINT screen{x + origin.x, y + origin.y};
        const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
        if (app != nullptr && app->mHWnd != nullptr) platform::ClientToScreen(app->mHWnd, &screen);
        window.show_at(holder->node(), screen.x, screen.y);
      }
    } else {
      window.clear_selection();
    }
    tell_selected(true);
    return;
  }
  // A press while a record is open is ignored, since the record's dx and dy are already in use as
  // a press point or as summed steps.
  if (button != button_left || open_move) return;
  last_drag = {x, y};
  // With Shift held no new holder is grabbed, which leaves the drag free to move the whole
  // selection.
  if (!shift_held()) active = holder_at(x, y);
  if (active != nullptr) open_move = Move{{active}, x, y};
}

void LarkVisualHoldersManager::Impl::MouseDrag(int x, int y) {
  mouse = {x, y};
  const math::Point2<int> delta = math::Point2<int>(x, y) - last_drag;
  if (!shift_held()) {
    if (active == nullptr) return;
    move_by(*active, delta);
    last_drag = {x, y};
    return;
  }
  last_drag = {x, y};
  // While a holder is grabbed, dx and dy hold the press point, and steps added to them would spoil
  // the distance MouseUp works out.
  if (delta == math::Point2<int>() || active != nullptr) return;
  const std::vector<Holder*> moving = selected();
  for (Holder* holder : moving) move_by(*holder, delta);
  Move& record = open_record();
  record.holders.insert(moving.begin(), moving.end());
  // Steps add up across events: (3, 0) and then (2, 1) make a record of (5, 1). MouseUp leaves
  // this record open when no holder is grabbed; the next KeyUp commits it.
  record.dx += delta.x;
  record.dy += delta.y;
}

void LarkVisualHoldersManager::Impl::MouseUp(int x, int y, int button, int) {
  if (button != button_left) return;
  if (open_move && active != nullptr) {
    // Turns the press point into the distance: pressed at (100, 50) and released at (130, 45)
    // gives (30, -5).
    open_move->dx = x - open_move->dx;
    open_move->dy = y - open_move->dy;
    commit_open_move();
  }
  active = nullptr;
}

void LarkVisualHoldersManager::Impl::KeyDown(int key) {
  if (key == key_ctrl) {
    ctrl_down = true;
    each_listener([](LarkVisualHoldersEventListener& listener) { listener.set_ctrl_down(true); });
  }
  const bool shift = shift_held();
  each_listener([shift](LarkVisualHoldersEventListener& listener) { listener.set_shift_down(shift); });
  // Arrows do nothing to positions during a grab, because its record still holds the press point.
  if (is_arrow(key) && active == nullptr) {
    if (ctrl_down) {
      // Aligning joins the open record without adding to its move.
      const std::vector<Holder*> lined_up = selected();
      if (!lined_up.empty()) {
        // The first selected holder stays put and the others line up with it.
        Holder& reference = *lined_up.front();
        for (Holder* holder : lined_up) {
          if (holder != &reference) holder->set_position(aligned(key, reference, *holder));
        }
        open_record().holders.insert(lined_up.begin(), lined_up.end());
      }
    } else if (shift) {
      const math::Point2<int> step = arrow_step(key);
      const std::vector<Holder*> moving = selected();
      for (Holder* holder : moving) move_by(*holder, step);
      Move& record = open_record();
      record.holders.insert(moving.begin(), moving.end());
      record.dx += step.x;
      record.dy += step.y;
    }
  }
  // Comes after the moves, so the listeners see the holders at their new positions.
  each_selected_listener(
      [key](LarkVisualHoldersEventListener& listener, Holder& holder) { listener.on_key_down(holder, key); });
}

void LarkVisualHoldersManager::Impl::KeyUp(int key) {
  // Key repeats sent before the release share one record: five steps to the right are undone
  // together as one move of 5.
  if (active == nullptr && open_move) commit_open_move();
  if (key == key_ctrl) {
    ctrl_down = false;
    each_listener([](LarkVisualHoldersEventListener& listener) { listener.set_ctrl_down(false); });
  }
}

void LarkVisualHoldersManager::Impl::KeyChar(wchar_t character) {
  if (character == ctrl_z) {
    std::vector<Move>& from = shift_held() ? redo : undo;
    std::vector<Move>& to = shift_held() ? undo : redo;
    if (!from.empty()) {
      Move record = std::move(from.back());
      from.pop_back();
      // Undo replays the move with its sign turned and redo replays it as stored: a record of (30,
      // -5) is undone by (-30, 5). The record itself passes between the lists unchanged.
      replay(record, &from == &redo ? 1 : -1);
      to.push_back(std::move(record));
    }
  }
  each_selected_listener([character](LarkVisualHoldersEventListener& listener, Holder& holder) {
    listener.on_key_char(holder, static_cast<char16_t>(character));
  });
}

}  // namespace nurax::lark
