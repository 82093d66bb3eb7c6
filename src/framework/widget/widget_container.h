// Lark::WidgetContainer, the node of the widget tree: the ordered child list,
// the rectangle, dirty marking and the update, draw and hit-test recursions.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "foundation/point2.h"
#include "framework/rect.h"
#include "framework/widget/widget_flags.h"

namespace Lark {

class Graphics;
class Widget;
class WidgetManager;

// Children are not owned: whoever creates a widget adds, removes and
// deletes it.
class WidgetContainer {
 public:
  using WidgetList = std::list<Widget*>;

  WidgetContainer() = default;
  WidgetContainer(const WidgetContainer&) = delete;
  WidgetContainer& operator=(const WidgetContainer&) = delete;
  virtual ~WidgetContainer();

  virtual Rect GetRect();
  virtual bool Intersects(WidgetContainer* other);
  virtual void AddWidget(Widget* widget);
  virtual void RemoveWidget(Widget* widget);
  virtual bool HasWidget(Widget* widget);
  // The manager drops its references to the widget; nothing here.
  virtual void DisableWidget(Widget* widget);
  virtual void RemoveAllWidgets(bool doDelete, bool recursive);
  virtual void SetFocus(Widget* widget);
  // True when a comes before b in a depth-first walk of this subtree.
  virtual bool IsBelow(Widget* a, Widget* b);
  virtual void MarkAllDirty();
  virtual void BringToFront(Widget* child);
  virtual void BringToBack(Widget* child);
  virtual void PutBehind(Widget* child, Widget* reference);
  virtual void PutInfront(Widget* child, Widget* reference);
  virtual nurax::math::Point2<int> GetAbsPos();
  virtual void MarkDirty(WidgetContainer* child);
  virtual void MarkDirty();
  virtual void MarkDirtyFull(WidgetContainer* child);
  virtual void MarkDirtyFull();
  virtual void AddedToManager(WidgetManager* manager);
  virtual void RemovedFromManager(WidgetManager* manager);
  virtual void Update();
  virtual void UpdateAll(ModalFlagSet* flags);
  virtual void UpdateF(float fraction);
  virtual void UpdateFAll(ModalFlagSet* flags, float fraction);
  virtual void Draw(Graphics* g);
  virtual void DrawAll(ModalFlagSet* flags, Graphics* g);
  virtual void SysColorChangedAll();
  virtual void SysColorChanged();

  // Inserts by z order, searching from `start` (see the .cpp).
  void InsertByZOrder(WidgetList::iterator start, Widget* widget);
  // Takes the widget's subtree out of its manager; nothing without one.
  static void DetachFromManager(WidgetContainer* widget);
  // The topmost widget at (x, y) in this node's coordinates that the flags
  // let the mouse reach; wx, wy receive the point in its coordinates.
  Widget* FindWidgetAt(int x, int y, std::int32_t flags, bool* found, int* wx, int* wy);

  WidgetList mWidgets;
  WidgetManager* mWidgetManager = nullptr;
  WidgetContainer* mParent = nullptr;
  std::int32_t mLastWMUpdateCount = 0;
  std::int32_t mUpdateCnt = 0;
  bool mDirty = false;
  std::int32_t mX = 0;
  std::int32_t mY = 0;
  std::int32_t mWidth = 0;
  std::int32_t mHeight = 0;
  bool mHasAlpha = false;
  bool mClip = true;
  FlagsModifier mWidgetFlagsMod;
  std::int32_t mPriority = 0;
  std::int32_t mZOrder = 0;

 private:
  // One walk of UpdateAll or UpdateFAll over the children. Each walk keeps
  // its own position, so that a walk run from inside another (a dialog's
  // loop inside an update) neither ends nor repeats the outer one.
  struct UpdateWalk {
    WidgetList::iterator mPosition;
    bool mModified = false;
  };
  class ScopedWalk;

  // Erases the child's entry; walks standing on it move to the next child.
  void EraseChild(WidgetList::iterator position);
  WidgetList::iterator Find(const WidgetContainer* child);
  void Reorder(Widget* child, bool toBack, Widget* reference, bool after);
  Widget* FindChildAt(int x, int y, std::int32_t flags, int* wx, int* wy);
  bool FindBelow(Widget* a, Widget* b, bool& decided);
  template <class Visit>
  void WalkChildren(ModalFlagSet* flags, const Visit& visit);

  std::vector<UpdateWalk*> mUpdateWalks;
};

}  // namespace Lark
