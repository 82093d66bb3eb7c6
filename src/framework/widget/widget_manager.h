// Lark::WidgetManager, the root of the widget tree and its one entry for
// input: it routes mouse, keys and focus (hover, capture, drag, modal stack,
// popups) and runs the per-frame update and draw passes.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>

#include "framework/app/app_widget_manager.h"
#include "framework/widget/input_processor_base.h"
#include "framework/widget/widget_container.h"
#include "framework/widget/widgets_fader_effect.h"

namespace Lark {

class LarkAppBase;

class WidgetManager : public WidgetContainer, public AppWidgetManager {
 public:
  // What a modal push saved, restored by the matching pop.
  struct PreModalInfo {
    Widget* mBaseModalWidget = nullptr;  // the widget made modal
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsModifier mPrevBelowModalFlagsMod;
  };

  explicit WidgetManager(LarkAppBase* app);
  ~WidgetManager() override;

  void DisableWidget(Widget* widget) override;
  void SetFocus(Widget* widget) override;
  // Both bases mean the same: every node redraws.
  void MarkAllDirty() override;
  void SysColorChangedAll() override;

  bool UpdateFrame() override;
  bool UpdateFrameF(float fraction) override;
  void DrawScreen(Graphics* g);
  bool DrawScreenFull() override;

  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCount) override;
  void MouseUp(int x, int y, int clickCount) override;
  void MouseDrag(int x, int y);
  void MouseWheel(int delta) override;
  void MouseExit(int x, int y) override;
  void MouseHover(int x, int y) override;
  void RequestHover() override;
  void KeyDown(int key) override;
  void KeyUp(int key) override;
  void KeyChar(wchar_t character) override;
  void GotFocus() override;
  void LostFocus() override;
  void ReleaseMouseButtons() override;

  // Also sizes the manager to the widget area with its margins.
  void SetMouseMapping(const Rect& destination, const Rect& source) override;

  // Finds the widget under (x, y) anew, entering and leaving as needed.
  void MousePosition(int x, int y);
  // After the tree changed under a resting mouse.
  void RehupMouse();
  // MouseUp for each held button of `buttons` (1 left, 2 right, 4 middle).
  void DoMouseUps(Widget* widget, int buttons);
  // The enabled widget under (x, y), or null.
  Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);

  void InitModalFlags(ModalFlagSet* flags);
  void SetModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod);
  void PushModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod);
  void PushModalWidgetDefault(Widget* widget);
  void PopModalWidget(Widget* widget);
  void AddPopup(Widget* popup);
  void RemovePopup() override;
  void DeleteAllWidgets() override { RemoveAllWidgets(true, true); }

  void SetScreenEffect(WidgetContainer* container, const boost::shared_ptr<WidgetsFaderEffect>& effect);
  void SetInputProcessor(const boost::shared_ptr<InputProcessorBase>& processor);

  Widget* mDefaultTab = nullptr;
  Graphics* mCurrentGraphics = nullptr;
  LarkAppBase* mApp;
  WidgetContainer* mPopupWidget = nullptr;
  bool mHasFocus = true;
  Widget* mFocusWidget = nullptr;
  Widget* mLastDownWidget = nullptr;  // the pressed widget: it has the mouse while a button is held
  Widget* mOverWidget = nullptr;
  Widget* mBaseModalWidget = nullptr;
  WidgetContainer* mEffectContainer = nullptr;
  boost::shared_ptr<WidgetsFaderEffect> mScreenEffect;
  FlagsModifier mLostFocusFlagsMod;
  FlagsModifier mBelowModalFlagsMod;
  FlagsModifier mDefaultBelowModalFlagsMod{0, FLAG_ALLOW_MOUSE | FLAG_ALLOW_FOCUS};
  std::list<PreModalInfo> mPreModalInfoList;
  bool mMouseIn = false;
  std::int32_t mLastMouseX = 0;
  std::int32_t mLastMouseY = 0;
  std::int32_t mActualDownButtons = 0;
  std::int32_t mLastInputUpdateCnt = 0;
  std::int32_t mLastDownButtonId = 0;
  std::int32_t mWidgetFlags = FLAG_UPDATE | FLAG_DRAW | FLAG_CLIP | FLAG_ALLOW_MOUSE | FLAG_ALLOW_FOCUS;
  boost::shared_ptr<InputProcessorBase> mInputProcessor;

 private:
  // The over pointer changes before the handlers run, so they see the new state.
  void EnterWidget(Widget* widget);
  void LeaveWidget(Widget* widget);
  // Clears the over pointer and leaves the widget that had it.
  void DropOverWidget();
  // The key-up steps of KeyUp and of LostFocus.
  void KeyReleased(int key);
};

// The button bit of a signed click count: 2 right, 4 middle, else 1.
int ButtonBitOfCount(int clickCount);

}  // namespace Lark
