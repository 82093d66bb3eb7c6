/*
 * Keeps a tree of nodes in back-to-front child lists sorted by z order and runs the update, draw
 * and hit-test recursions over it. Updates and drawing go through a list forwards, hit tests
 * backwards, so that the topmost child answers first. AddWidget links a child and hands the
 * manager down its subtree; RemoveWidget detaches the subtree while its parent link still works,
 * then unlinks it. Dirty marks climb to the root, where overlapping children are compared.
 * Handlers may change the tree during an update, so such walks are registered in mUpdateWalks and
 * EraseChild moves them on.
 */
#include "framework/widget/widget_container.h"

#include <algorithm>

#include "framework/graphics/graphics.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

// Registers a walk for its lifetime, so that removals can move it on.
class WidgetContainer::ScopedWalk {
 public:
  // Walks can nest, so the owner holds a list of pointers to them; the destructor takes out just
  // this one, also when a visit throws.
  ScopedWalk(WidgetContainer& owner, UpdateWalk& walk) : mOwner(owner), mWalk(walk) {
    owner.mUpdateWalks.push_back(&walk);
  }
  ScopedWalk(const ScopedWalk&) = delete;
  ScopedWalk& operator=(const ScopedWalk&) = delete;
  ~ScopedWalk() { std::erase(mOwner.mUpdateWalks, &mWalk); }

 private:
  WidgetContainer& mOwner;
  UpdateWalk& mWalk;
};

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetRect() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other) {
  const Rect a = GetRect();
  const Rect b = other->GetRect();
  // Both rectangles must be in the same parent's coordinates. The comparisons are strict, so edges
  // that merely touch do not count: mX 0 with mWidth 10 against mX 10 fails at 10 < 10.
  return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(const WidgetContainer* child) {
  return std::find_if(mWidgets.begin(), mWidgets.end(),
                      [child](const Widget* w) { return static_cast<const WidgetContainer*>(w) == child; });
}

void WidgetContainer::EraseChild(WidgetList::iterator position) {
  // Erasing from a std::list invalidates iterators to that element alone, so walks standing on it
  // have to step off first. mModified tells WalkChildren that the step is already made; without it
  // a child would be skipped.
  for (UpdateWalk* walk : mUpdateWalks) {
    if (walk->mPosition == position) {
      ++walk->mPosition;
      walk->mModified = true;
    }
  }
  mWidgets.erase(position);
}

// Keeps mWidgets sorted by mZOrder; start decides the place among equals. With z orders 0, 0, 5
// and a new 0, a start at the end goes back past the 5 and inserts after the second 0, while a
// start at the beginning meets an equal at once and inserts first.
void WidgetContainer::InsertByZOrder(WidgetList::iterator start, Widget* widget) {
  const std::int32_t z = widget->mZOrder;
  auto it = start;
  while (it != mWidgets.end() && (*it)->mZOrder < z) ++it;
  if (it != mWidgets.end() && (it == mWidgets.begin() || (*it)->mZOrder == z)) {
    mWidgets.insert(it, widget);
    return;
  }
  // A greater z order, or none at all: back to the last child not above it.
  while (it != mWidgets.begin()) {
    --it;
    if ((*it)->mZOrder <= z) {
      mWidgets.insert(std::next(it), widget);
      return;
    }
  }
  mWidgets.push_front(widget);
}

void WidgetContainer::AddWidget(Widget* widget) {
  if (HasWidget(widget)) return;
  // One child list at a time: a widget still held elsewhere would be left
  // behind there with a parent pointer that no longer names that list.
  if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
  InsertByZOrder(mWidgets.end(), widget);
  widget->mWidgetManager = mWidgetManager;
  widget->mParent = this;
  // The parent link must be in place by now, since MarkDirtyFull climbs through it. RehupMouse
  // follows because the new child may lie under a pointer that has not moved.
  if (mWidgetManager != nullptr) {
    widget->AddedToManager(mWidgetManager);
    widget->MarkDirtyFull();
    mWidgetManager->RehupMouse();
  }
  MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
  if (Find(widget) == mWidgets.end()) return;
  // The child stays listed and keeps its parent during this call, because the dirty marking inside
  // climbs through mParent.
  DetachFromManager(widget);
  // The notifications may have changed the list.
  const auto it = Find(widget);
  if (it == mWidgets.end()) return;
  widget->mParent = nullptr;
  EraseChild(it);
}

bool WidgetContainer::HasWidget(Widget* widget) { return Find(widget) != mWidgets.end(); }

void WidgetContainer::DisableWidget(Widget* /*widget*/) {}

// Children go before their parent, so RemovedFromManager finds them with a null manager and passes
// them over. The node handed in must be a Widget, as the static_cast below is unchecked.
void WidgetContainer::DetachFromManager(WidgetContainer* widget) {
  WidgetManager* manager = widget->mWidgetManager;
  if (manager == nullptr) return;
  // A copy, because handlers called for one child can change the list itself.
  const WidgetList children = widget->mWidgets;
  for (Widget* child : children) DetachFromManager(child);
  auto* asWidget = static_cast<Widget*>(widget);
  manager->DisableWidget(asWidget);
  if (manager->mDefaultTab == asWidget) manager->mDefaultTab = nullptr;
  // Only the pointers to be restored later are cleared. The entry's own mBaseModalWidget stays, so
  // PopModalWidget can still match it after the widget has left; there it is compared, not
  // dereferenced.
  for (WidgetManager::PreModalInfo& info : manager->mPreModalInfoList) {
    if (info.mPrevBaseModalWidget == asWidget) info.mPrevBaseModalWidget = nullptr;
    if (info.mPrevFocusWidget == asWidget) info.mPrevFocusWidget = nullptr;
  }
  widget->RemovedFromManager(manager);
  widget->MarkDirtyFull(widget);
  widget->mWidgetManager = nullptr;
}

// Takes the front child until the list is empty, so no iterator is held across the handlers. With
// recursive set, a child empties its own list before it is deleted. doDelete is only for children
// allocated with new that nobody else will delete.
void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
  while (!mWidgets.empty()) {
    Widget* child = mWidgets.front();
    RemoveWidget(child);
    if (recursive) child->RemoveAllWidgets(doDelete, recursive);
    if (doDelete) delete child;
  }
}

void WidgetContainer::SetFocus(Widget* /*widget*/) {}

// decided tells a real false from "neither found yet", and stops the recursion at the first of the
// two. A parent comes before its descendants, equal arguments give true, and two widgets outside
// the subtree give false.
bool WidgetContainer::FindBelow(Widget* a, Widget* b, bool& decided) {
  for (Widget* child : mWidgets) {
    if (child == a || child == b) {
      decided = true;
      return child == a;
    }
    const bool below = child->FindBelow(a, b, decided);
    if (decided) return below;
  }
  return false;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b) {
  bool decided = false;
  return FindBelow(a, b, decided);
}

void WidgetContainer::MarkAllDirty() {
  MarkDirty();
  for (Widget* child : mWidgets) {
    // Set before the recursion, so that the child's own MarkDirty ends at its parent instead of
    // climbing to the root and comparing siblings for every node.
    child->mDirty = true;
    child->MarkAllDirty();
  }
}

// Moves a child within its list without telling the manager that it left. Z order still bounds the
// move: a child with z 0 brought to the front stays behind one with z 5. The reference is looked
// up after the erase, and one that is not in the list counts as the end.
void WidgetContainer::Reorder(Widget* child, bool toBack, Widget* reference, bool after) {
  const auto it = Find(child);
  if (it == mWidgets.end()) return;
  EraseChild(it);
  auto start = toBack ? mWidgets.begin() : mWidgets.end();
  if (reference != nullptr) {
    start = Find(reference);
    if (after && start != mWidgets.end()) ++start;
  }
  InsertByZOrder(start, child);
  child->OrderInManagerChanged();
}

void WidgetContainer::BringToFront(Widget* child) { Reorder(child, false, nullptr, false); }

void WidgetContainer::BringToBack(Widget* child) { Reorder(child, true, nullptr, false); }

void WidgetContainer::PutBehind(Widget* child, Widget* reference) {
  // A missing reference counts as the end of the list.
  if (reference == nullptr) return Reorder(child, false, nullptr, false);
  Reorder(child, false, reference, false);
}

void WidgetContainer::PutInfront(Widget* child, Widget* reference) {
  if (reference == nullptr) return Reorder(child, false, nullptr, false);
  Reorder(child, false, reference, true);
}

// Adds the offsets up to the root: a child at (10, 5) in a parent at (100, 50) gives (110, 55).
nurax::math::Point2<int> WidgetContainer::GetAbsPos() {
  nurax::math::Point2<int> position(mX, mY);
  if (mParent != nullptr) position += mParent->GetAbsPos();
  return position;
}

// Inner nodes pass the mark up and return; a node without a parent goes on to mark the visible
// children that overlap from above. A child that is already dirty ends the call at once, which
// also bounds the recursion among overlapping children.
void WidgetContainer::MarkDirty(WidgetContainer* child) {
  if (child->mDirty) return;
  MarkDirty();
  child->mDirty = true;
  if (mParent != nullptr) return;
  // What lies behind an alpha child shows through it, so the children beneath must be redrawn too.
  if (child->mHasAlpha) {
    MarkDirtyFull(child);
    return;
  }
  auto it = Find(child);
  if (it == mWidgets.end()) return;
  for (++it; it != mWidgets.end(); ++it) {
    Widget* above = *it;
    if (above->mVisible && above->Intersects(child)) MarkDirty(above);
  }
}

void WidgetContainer::MarkDirty() {
  if (mParent != nullptr) {
    mParent->MarkDirty(this);
  } else {
    mDirty = true;
  }
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* child) {
  MarkDirtyFull();
  child->mDirty = true;
  if (mParent != nullptr) return;
  const auto it = Find(child);
  if (it == mWidgets.end()) return;
  // Only the part inside the root has to be covered for the search downwards to stop. For an area
  // at (10, 10) of 20 by 20 the corners tested are (10, 10) and (29, 29).
  const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
  for (auto below = it; below != mWidgets.begin();) {
    Widget* widget = *--below;
    if (!widget->mVisible) continue;
    if (!widget->mHasTransparencies && !widget->mHasAlpha && widget->Contains(area.mX, area.mY) &&
        widget->Contains(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1)) {
      // Nothing under an opaque widget that covers the child needs a redraw.
      widget->MarkDirty();
      break;
    }
    if (widget->Intersects(child)) MarkDirty(widget);
  }
  // Starts at the child itself, which is already dirty, so MarkDirty returns at once for it.
  for (auto above = it; above != mWidgets.end(); ++above) {
    Widget* widget = *above;
    if (widget->mVisible && widget->Intersects(child)) MarkDirty(widget);
  }
}

void WidgetContainer::MarkDirtyFull() {
  if (mParent != nullptr) {
    mParent->MarkDirtyFull(this);
  } else {
    mDirty = true;
  }
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
  for (Widget* child : mWidgets) {
    child->mWidgetManager = manager;
    child->AddedToManager(manager);
    MarkDirty();
  }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
  for (Widget* child : mWidgets) {
    // A child detached on its own already heard of it.
    if (child->mWidgetManager == nullptr) continue;
    manager->DisableWidget(child);
    child->RemovedFromManager(manager);
    child->mWidgetManager = nullptr;
  }
  // An override has to call this version, or the manager keeps pointing at a popup that has left.
  if (manager->mPopupWidget == this) manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCnt; }

// Visits the children back to front while visits may remove some. mIsOver is raised before the
// visit, so the modal widget itself already uses the over flags. The manager is tested on each
// turn because a visit can detach this node.
template <class Visit>
void WidgetContainer::WalkChildren(ModalFlagSet* flags, const Visit& visit) {
  UpdateWalk walk{mWidgets.begin()};
  const ScopedWalk registered(*this, walk);
  while (walk.mPosition != mWidgets.end()) {
    walk.mModified = false;
    Widget* child = *walk.mPosition;
    if (mWidgetManager != nullptr && child == mWidgetManager->mBaseModalWidget) flags->mIsOver = true;
    visit(child);
    if (!walk.mModified) ++walk.mPosition;
  }
}

void WidgetContainer::UpdateAll(ModalFlagSet* flags) {
  const ScopedModalFlags scoped(flags, mWidgetFlagsMod);
  if ((flags->GetFlags() & FLAG_MARK_DIRTY) != 0) MarkDirty();
  if (mWidgetManager == nullptr) return;
  // The stamp limits Update to one run per manager frame, even if the node is reached again, for
  // example after moving to the front during its own visit.
  if ((flags->GetFlags() & FLAG_UPDATE) != 0 && mLastWMUpdateCount != mWidgetManager->mUpdateCnt) {
    mLastWMUpdateCount = mWidgetManager->mUpdateCnt;
    Update();
  }
  WalkChildren(flags, [flags](Widget* child) { child->UpdateAll(flags); });
}

void WidgetContainer::UpdateF(float /*fraction*/) {}

void WidgetContainer::UpdateFAll(ModalFlagSet* flags, float fraction) {
  const ScopedModalFlags scoped(flags, mWidgetFlagsMod);
  if ((flags->GetFlags() & FLAG_UPDATE) != 0) UpdateF(fraction);
  WalkChildren(flags, [flags, fraction](Widget* child) { child->UpdateFAll(flags, fraction); });
}

void WidgetContainer::Draw(Graphics* /*g*/) {}

namespace {

// Containers that are no widgets have no visibility of their own.
bool IsShown(WidgetContainer* container) {
  auto* widget = dynamic_cast<Widget*>(container);
  return widget == nullptr || widget->mVisible;
}

}  // namespace

void WidgetContainer::DrawAll(ModalFlagSet* flags, Graphics* g) {
  const ScopedModalFlags scoped(flags, mWidgetFlagsMod);
  if (mClip && (flags->GetFlags() & FLAG_CLIP) != 0) g->ClipRect(0, 0, mWidth, mHeight);
  WidgetManager* manager = mWidgetManager;
  WidgetsFaderEffect* effect = manager != nullptr ? manager->mScreenEffect.get() : nullptr;
  WidgetContainer* effectContainer = manager != nullptr ? manager->mEffectContainer : nullptr;
  if (effect != nullptr && effect->IsActive() && this == effectContainer && IsShown(this)) {
    g->PushState();
    effect->DrawFade(g);
    g->PopState();
  }
  // This tests the effect's container, not this node: while the effect runs and its container is
  // shown, each node reached with FLAG_DRAW is drawn through the effect instead of its own Draw.
  if (effect != nullptr && effect->IsActive() && effectContainer != nullptr && IsShown(effectContainer)) {
    if ((flags->GetFlags() & FLAG_DRAW) != 0) effect->DrawWidget(this);
  } else if ((flags->GetFlags() & FLAG_DRAW) != 0) {
    // Children draw on copies of g, so whatever Draw changes in it must be undone first. A leaf
    // has nobody to pass the changes on to and skips the save.
    if (mWidgets.empty()) {
      Draw(g);
    } else {
      g->PushState();
      Draw(g);
      g->PopState();
    }
  }
  for (auto it = mWidgets.begin(); it != mWidgets.end();) {
    // Stepping on before the draw keeps the iterator valid if the child removes itself. Drawing
    // must not delete the child, though, since mDirty is written afterwards.
    Widget* child = *it++;
    if (!child->mVisible) continue;
    if (manager != nullptr && child == manager->mBaseModalWidget) flags->mIsOver = true;
    Graphics copy(g);
    copy.Translate(child->mX, child->mY);
    child->ActivateTree();
    child->DrawAll(flags, &copy);
    child->mDirty = false;
  }
}

void WidgetContainer::SysColorChangedAll() {
  SysColorChanged();
  for (Widget* child : mWidgets) child->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

// wx and wy are written only on a hit; found, wx and wy may each be null.
Widget* WidgetContainer::FindWidgetAt(int x, int y, std::int32_t flags, bool* found, int* wx, int* wy) {
  Widget* widget = FindChildAt(x, y, mWidgetFlagsMod.Apply(flags), wx, wy);
  if (found != nullptr) *found = widget != nullptr;
  return widget;
}

// flags already hold this node's modifier.
Widget* WidgetContainer::FindChildAt(int x, int y, std::int32_t flags, int* wx, int* wy) {
  bool belowModal = false;
  for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
    Widget* child = *it;
    std::int32_t childFlags = child->mWidgetFlagsMod.Apply(flags);
    // Applied after the child's own modifier, so a child cannot add back what the modal widget
    // takes away: 63 with 16 removed leaves 47, and the whole subtree is passed over.
    if (belowModal) childFlags = mWidgetManager->mBelowModalFlagsMod.Apply(childFlags);
    if ((childFlags & FLAG_ALLOW_MOUSE) != 0 && child->mVisible) {
      const int childX = x - child->mX;
      const int childY = y - child->mY;
      // Descendants come first and are not limited to the child's rectangle. A child with
      // mMouseVisible off is likewise passed through while its descendants can still be hit.
      if (Widget* inner = child->FindChildAt(childX, childY, childFlags, wx, wy)) return inner;
      const Rect hit = child->GetInsetRect();
      if (child->mMouseVisible && x >= hit.mX && x < hit.mX + hit.mWidth && y >= hit.mY && y < hit.mY + hit.mHeight &&
          child->IsPointVisible(childX, childY)) {
        if (wx != nullptr) *wx = childX;
        if (wy != nullptr) *wy = childY;
        return child;
      }
    }
    if (mWidgetManager != nullptr && child == mWidgetManager->mBaseModalWidget) belowModal = true;
  }
  return nullptr;
}

}  // namespace Lark
