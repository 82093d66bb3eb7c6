// The developer overlay's widget: the list of live rectangle holders, the
// mouse and keyboard handling that selects, drags, nudges and aligns them,
// the undo and redo records of the moves, and the drawing of outlines and
// labels.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "foundation/point2.h"
#include "framework/widget/widget.h"
#include "lark/lark_visual_holders_manager.h"

namespace nurax::lark {

struct LarkVisualHoldersManager::Impl : Lark::Widget {
  using Holder = RectanglePropertyHolderBase;
  using Listeners = std::set<LarkVisualHoldersEventListener*>;

  // The holders one move moved and how far. While a left-button drag is
  // open, dx and dy hold the press point instead.
  struct Move {
    std::set<Holder*> holders;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
  };

  using Lark::Widget::MouseDown;
  using Lark::Widget::MouseUp;

  void Draw(Lark::Graphics* g) override;
  void MouseMove(int x, int y) override;
  void MouseWheel(int delta) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void KeyDown(int key) override;
  void KeyUp(int key) override;
  void KeyChar(wchar_t character) override;

  // The top-most visible holder whose rectangle holds the point, or null.
  Holder* holder_at(int x, int y) const;
  // The listed holders whose node is selected in the property window: nodes
  // in selection order, holders in list order. Empty without a window.
  std::vector<Holder*> selected() const;
  bool shift_held() const;
  void tell_selected(bool selected) const;
  // Every listener of every holder.
  template <class Visit>
  void each_listener(const Visit& visit) const {
    for (const auto& [holder, set] : listeners) {
      for (LarkVisualHoldersEventListener* listener : set) visit(*listener);
    }
  }
  // Listeners of the selected holders.
  template <class Visit>
  void each_selected_listener(const Visit& visit) const {
    for (Holder* holder : selected()) {
      const auto found = listeners.find(holder);
      if (found == listeners.end()) continue;
      for (LarkVisualHoldersEventListener* listener : found->second) visit(*listener, *holder);
    }
  }
  // The open record, made when none is open.
  Move& open_record();
  // A record that moved something goes to the undo list (emptying redo);
  // the open record is dropped either way.
  void commit_open_move();
  // Moves the record's holders that are still listed by the record's move
  // times the sign.
  void replay(const Move& record, int sign);
  void forget(Holder* holder);

  std::vector<Holder*> holders;
  std::map<Holder*, Listeners> listeners;
  bool shown = false;
  bool ctrl_down = false;
  bool saved_custom_cursors = false;
  std::int32_t saved_cursor = 0;
  math::Point2<int> mouse;
  Holder* active = nullptr;
  Holder* hovered = nullptr;
  math::Point2<int> last_drag;
  std::vector<Move> undo;
  std::vector<Move> redo;
  std::optional<Move> open_move;
};

}  // namespace nurax::lark
