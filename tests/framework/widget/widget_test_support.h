// A widget that writes every event it receives into a shared log, and a
// fixture with an application object and a widget manager over an 800 x 600
// area, for scripted input sequences. The application's clipboard is its
// own, so that copy and paste are checked with or without a display.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/widget/input_processor_base.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"

namespace Lark::test {

using EventLog = std::vector<std::string>;

// An entry starts with the widget's name, so when several widgets share one log their order in it
// is the order of delivery between them. The log is held by reference and has to outlive the
// widget.
class LogWidget : public Widget {
 public:
  using Widget::MouseDown;
  using Widget::MouseUp;

  LogWidget(std::string name, EventLog& log, int x, int y, int width, int height) : mName(std::move(name)), mLog(log) {
    Resize(x, y, width, height);
  }

  // The entry is written before the hook runs, so whatever mOnUpdate logs or causes stands after
  // "update". An unset hook is skipped, because calling an empty std::function throws.
  void Update() override {
    Widget::Update();
    Log("update");
    if (mOnUpdate) mOnUpdate();
  }
  void MouseEnter() override { Log("enter"); }
  void MouseLeave() override { Log("leave"); }
  void MouseMove(int x, int y) override { Log("move " + Point(x, y)); }
  // A widget named "a" pressed at (5, 6) with button 0 and click count 1 logs "a down 5,6 b0 c1".
  // The base handler is not called here.
  void MouseDown(int x, int y, int button, int clickCount) override {
    Log("down " + Point(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
    if (mOnMouseDown) mOnMouseDown();
  }
  void MouseUp(int x, int y, int button, int clickCount) override {
    Log("up " + Point(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
  }
  void MouseDrag(int x, int y) override { Log("drag " + Point(x, y)); }
  void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }
  // Logged before the base handler runs, so entries caused by the base follow the key; the focus
  // and removal overrides do the reverse and log last.
  void KeyDown(int key) override {
    Log("keydown " + std::to_string(key));
    Widget::KeyDown(key);
  }
  void KeyUp(int key) override { Log("keyup " + std::to_string(key)); }
  void KeyChar(wchar_t c) override { Log("char " + std::to_string(static_cast<int>(c))); }
  void GotFocus() override {
    Widget::GotFocus();
    Log("gotfocus");
  }
  void LostFocus() override {
    Widget::LostFocus();
    Log("lostfocus");
  }
  void RemovedFromManager(WidgetManager* manager) override {
    Widget::RemovedFromManager(manager);
    Log("removed");
  }
  // Without mHole the whole widget counts as visible. A hole function returns true for the points
  // to be left out, hence the negation.
  bool IsPointVisible(int x, int y) override { return !mHole || !mHole(x, y); }

  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Log(const std::string& text) { mLog.push_back(mName + " " + text); }

  std::string mName;
  EventLog& mLog;
  std::function<void()> mOnUpdate;
  std::function<void()> mOnMouseDown;
  std::function<bool(int, int)> mHole;  // transparent points
};

// Its entries start with "ip", which tells them from widget entries in the same log. Counts are
// written bare, as in "ip down 5,6 1", without the "b" and "c" marks of LogWidget.
class LogInputProcessor : public InputProcessorBase {
 public:
  explicit LogInputProcessor(EventLog& log) : mLog(log) {}

  void MouseMove(int x, int y) override { Log("move " + LogWidget::Point(x, y)); }
  void MouseDown(int x, int y, int count) override { Log("down " + LogWidget::Point(x, y) + " " + C(count)); }
  void MouseUp(int x, int y, int count) override { Log("up " + LogWidget::Point(x, y) + " " + C(count)); }
  void MouseWheel(int delta) override { Log("wheel " + C(delta)); }
  void MouseHover(int x, int y) override { Log("hover " + LogWidget::Point(x, y)); }
  void RequestHover() override { Log("requesthover"); }
  void KeyUp(int key) override { Log("keyup " + C(key)); }
  void KeyDown(int key) override { Log("keydown " + C(key)); }
  void KeyChar(wchar_t c) override { Log("char " + C(static_cast<int>(c))); }

 private:
  static std::string C(int value) { return std::to_string(value); }
  void Log(const std::string& text) { mLog.push_back("ip " + text); }
  EventLog& mLog;
};

// The clipboard as widgets reach it, kept in memory.
class ClipboardApp : public LarkAppBase {
 public:
  void CopyToClipboard(const std::string& text) override { mClipboard = text; }
  std::string ReadClipboardText() override { return mClipboard; }

  std::string mClipboard;
};

class WidgetTest : public ::testing::Test {
 protected:
  // Both rectangles are the same, so scripted mouse positions map one to one.
  WidgetTest() : mManager(&mApp) { mManager.SetMouseMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }
  // This body runs before the members are destroyed, so the widgets leave the manager while they
  // and the log still exist. Otherwise mOwned, declared last, would be destroyed first, and the
  // manager would be left holding pointers to deleted widgets.
  ~WidgetTest() override { mManager.RemoveAllWidgets(false, true); }

  // A widget owned by the test, added to `parent` (the manager by default).
  LogWidget* Add(const std::string& name, int x, int y, int width, int height, WidgetContainer* parent = nullptr) {
    // The vector may grow and move its unique_ptrs, but the widgets stay where they are, so
    // pointers returned earlier remain valid.
    mOwned.push_back(std::make_unique<LogWidget>(name, mLog, x, y, width, height));
    LogWidget* widget = mOwned.back().get();
    (parent != nullptr ? parent : &mManager)->AddWidget(widget);
    return widget;
  }
  // The log so far, emptied.
  EventLog Take() {
    EventLog taken;
    // Swapping empties mLog in place; the widgets keep their reference to that same object.
    taken.swap(mLog);
    return taken;
  }

  // Declared before mManager, whose constructor takes its address, and therefore destroyed after
  // it.
  ClipboardApp mApp;
  WidgetManager mManager;
  EventLog mLog;
  std::vector<std::unique_ptr<LogWidget>> mOwned;
};

}  // namespace Lark::test
