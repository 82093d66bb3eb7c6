/*
 * Drives the overlay that edits property rectangles on screen and checks hovering, dragging, undo,
 * selection, aligning and drawing. The fixture registers the overlay as the instance; probes then
 * join it when constructed and leave it when destroyed. Mouse calls go straight to the widget
 * manager, while keys pass through the SDL translator first. The outcome is read from the probes'
 * positions, the implementation's state and the calls recorded by listeners and the fake property
 * window. The overlay has to be shown before it takes input.
 */
#include "lark/lark_visual_holders_manager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget_manager.h"
#include "lark/fake_property_window.h"
#include "lark/lark_visual_holders_event_listener.h"
#include "lark/lark_visual_holders_impl.h"
#include "lark/property_managers.h"
#include "lark/rectangle_property_holder.h"
#include "platform/window/event_translation.h"
#include "platform/window/keyboard.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace nurax::lark {
namespace {

using Calls = std::vector<std::string>;
using math::Dimensions2;
using math::Point2;
using test::FakePropertyWindow;
using test::PropertyManagers;

// A holder that can hide, drawn away from its stored position as a control
// inside a parent would be.
class Probe : public RectanglePropertyHolder {
 public:
  Probe(const std::string& path, Point2<int> at, Dimensions2<int> size, Point2<int> parent = {})
      : RectanglePropertyHolder(path, at, size, true), parent_(parent) {
    set_position(at);
  }
  Point2<int> absolute_position() const override { return position() + parent_; }
  bool visible() const override { return shown; }

  bool shown = true;

 private:
  Point2<int> parent_;
};

// Writes each call down as one string, so a test can compare kind, holder and order together. The
// states of Ctrl and Shift are not among the calls; the base class keeps them.
class Recorder : public LarkVisualHoldersEventListener {
 public:
  void on_key_down(RectanglePropertyHolderBase& holder, int key) override {
    calls.push_back("key " + holder.path() + " " + std::to_string(key));
  }
  void on_key_char(RectanglePropertyHolderBase& holder, char16_t character) override {
    calls.push_back("char " + holder.path() + " " + std::to_string(static_cast<int>(character)));
  }
  void on_selected(RectanglePropertyHolderBase& holder) override { calls.push_back("selected " + holder.path()); }
  void on_deselected(RectanglePropertyHolderBase& holder) override { calls.push_back("deselected " + holder.path()); }

  Calls calls;
};

class OverlayTest : public ::testing::Test {
 protected:
  // The members are complete by now, so the overlay is registered before a test makes its first
  // probe. The application owns the widget manager and widgets only points at it. Both mapping
  // rectangles are equal, so mouse coordinates pass unscaled.
  OverlayTest() {
    app.mWidth = 800;
    app.mHeight = 600;
    auto owned = std::make_unique<Lark::WidgetManager>(&app);
    widgets = owned.get();
    widgets->SetMouseMapping(Lark::Rect(0, 0, 800, 600), Lark::Rect(0, 0, 800, 600));
    app.SetWidgetManager(std::move(owned));
    LarkVisualHoldersManager::set_instance(&overlay);
  }
  // Runs before the members are destroyed, so the overlay leaves the widget manager while both
  // still exist. The noted key states outlive the fixture, so a Ctrl left down by a test that
  // broke off would reach the next one.
  ~OverlayTest() override {
    overlay.hide();
    LarkVisualHoldersManager::set_instance(nullptr);
    platform::note_key(platform::VK_CONTROL, false);
  }

  LarkVisualHoldersManager::Impl& impl() { return static_cast<LarkVisualHoldersManager::Impl&>(overlay.widget()); }

  // Keys as the window's message stand-in makes them from SDL key events:
  // the key messages and the characters go to the widget manager.
  void key(SDL_Keycode sym, SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = 1;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    std::vector<platform::MSG> messages;
    translator.translate(event, 0, messages);
    for (const platform::MSG& message : messages) {
      const int code = static_cast<int>(message.wParam);
      if (message.message == platform::WM_KEYDOWN) {
        platform::note_key(static_cast<platform::UINT>(code), true);
        widgets->KeyDown(code);
      } else if (message.message == platform::WM_KEYUP) {
        platform::note_key(static_cast<platform::UINT>(code), false);
        widgets->KeyUp(code);
      } else if (message.message == platform::WM_CHAR) {
        widgets->KeyChar(static_cast<wchar_t>(code));
      }
    }
  }
  void ctrl(bool down) { key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, down); }
  void shift(bool down) { key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, down); }
  void tap(SDL_Keycode sym, SDL_Scancode scancode) {
    key(sym, scancode, true);
    key(sym, scancode, false);
  }
  void undo() {
    ctrl(true);
    tap(SDLK_z, SDL_SCANCODE_Z);
    ctrl(false);
  }
  // Shift goes down before Ctrl+Z and comes up after it, as the same keys without Shift undo.
  void redo() {
    shift(true);
    undo();
    shift(false);
  }
  // The first move puts the holder under the mouse before the button goes down. Button 1 is the
  // left one and -1, in right_click, the right one.
  void drag(Point2<int> from, Point2<int> to) {
    widgets->MouseMove(from.x, from.y);
    widgets->MouseDown(from.x, from.y, 1);
    widgets->MouseMove(to.x, to.y);
    widgets->MouseUp(to.x, to.y, 1);
  }
  void right_click(int x, int y) {
    widgets->MouseMove(x, y);
    widgets->MouseDown(x, y, -1);
    widgets->MouseUp(x, y, -1);
  }

  Lark::LarkAppBase app;
  Lark::WidgetManager* widgets = nullptr;
  platform::EventTranslator translator{[](std::uint32_t) {
    platform::TranslationTarget target;
    target.window = reinterpret_cast<platform::HWND>(std::uintptr_t{0x1000});
    return target;
  }};
  PropertyManagers files;
  FakePropertyWindow window;
  // Declared last and so destroyed first, while the files, the fake window and the application are
  // still there.
  LarkVisualHoldersManager overlay;
};

TEST_F(OverlayTest, ShowingCoversTheWindowAndLocksTheInput) {
  EXPECT_FALSE(LarkVisualHoldersManager::is_active());
  app.SetCursor(Lark::cursor_hand);
  app.EnableCustomCursors(true);
  overlay.show();
  EXPECT_TRUE(overlay.is_shown());
  EXPECT_TRUE(LarkVisualHoldersManager::is_active());
  EXPECT_TRUE(widgets->HasWidget(&overlay.widget()));
  EXPECT_EQ(widgets->mFocusWidget, &overlay.widget());
  EXPECT_EQ(overlay.widget().GetRect(), Lark::Rect(0, 0, 800, 600));
  EXPECT_EQ(app.GetCursor(), Lark::cursor_arrow);
  EXPECT_FALSE(app.mCustomCursorsEnabled);

  overlay.hide();
  EXPECT_FALSE(LarkVisualHoldersManager::is_active());
  EXPECT_FALSE(widgets->HasWidget(&overlay.widget()));
  EXPECT_EQ(app.GetCursor(), Lark::cursor_hand);
  EXPECT_TRUE(app.mCustomCursorsEnabled);

  // A shown overlay that is not the registered one locks nothing.
  LarkVisualHoldersManager other;
  other.show();
  LarkVisualHoldersManager::set_instance(nullptr);
  EXPECT_FALSE(LarkVisualHoldersManager::is_active());
  other.hide();
}

TEST_F(OverlayTest, TheLaterOfOverlappingHoldersIsHoveredAndTheWheelCycles) {
  Probe a("gui/a", {10, 10}, {100, 100});
  Probe b("gui/b", {50, 50}, {100, 100});
  Probe hidden("gui/hidden", {0, 0}, {800, 600});
  // It covers the whole window and is made last, so it would take the hover from a and b if hidden
  // holders counted.
  hidden.shown = false;
  overlay.show();

  widgets->MouseMove(60, 60);
  EXPECT_EQ(impl().hovered, &b);
  widgets->MouseWheel(1);
  EXPECT_EQ(impl().hovered, &a);
  widgets->MouseWheel(1);
  EXPECT_EQ(impl().hovered, &b);

  // Up sends the top-most to the bottom, down brings the bottom-most up.
  Probe c("gui/c", {55, 55}, {10, 10});
  widgets->MouseMove(61, 61);
  EXPECT_EQ(impl().hovered, &c);
  widgets->MouseWheel(1);
  EXPECT_EQ(impl().hovered, &b);
  EXPECT_EQ(overlay.holders().front(), &c);
  widgets->MouseWheel(-1);
  EXPECT_EQ(impl().hovered, &c);
  // Bottom to top the order was a, b, c; a is brought up and ends at the back of the list, which
  // is the top.
  widgets->MouseWheel(-1);
  EXPECT_EQ(impl().hovered, &a);
  EXPECT_EQ(overlay.holders().back(), &a);

  widgets->MouseMove(700, 500);
  EXPECT_EQ(impl().hovered, nullptr);
}

TEST_F(OverlayTest, DragsUndoAndRedo) {
  // Drawn at 15,10 because of the parent, but the first drag's 10 pixels go to the stored
  // position: 10 becomes 20.
  Probe a("gui/a", {10, 10}, {100, 100}, {5, 0});
  overlay.show();

  drag({20, 15}, {30, 15});
  EXPECT_EQ(a.position(), Point2<int>(20, 10));
  undo();
  EXPECT_EQ(a.position(), Point2<int>(10, 10));
  redo();
  EXPECT_EQ(a.position(), Point2<int>(20, 10));
  undo();
  // A new move empties the redo list.
  drag({30, 20}, {30, 40});
  redo();
  EXPECT_EQ(a.position(), Point2<int>(10, 30));

  // A drag that ends where it started leaves no record.
  drag({30, 50}, {90, 90});
  // The mouse is still over a from the drag before. Its way out and back adds up to nothing, so
  // the next undo takes back the 60,40 of that earlier drag.
  widgets->MouseDown(90, 90, 1);
  widgets->MouseMove(10, 200);
  widgets->MouseMove(90, 90);
  widgets->MouseUp(90, 90, 1);
  EXPECT_EQ(a.position(), Point2<int>(70, 70));
  undo();
  EXPECT_EQ(a.position(), Point2<int>(10, 30));

  // Hiding forgets every record.
  overlay.hide();
  overlay.show();
  // A surviving record would put it back to 10,10.
  undo();
  EXPECT_EQ(a.position(), Point2<int>(10, 30));
}

TEST_F(OverlayTest, AHolderThatGoesLeavesTheRecords) {
  Probe a("gui/a", {10, 10}, {50, 50});
  // Optional, so that b can be destroyed in the middle of the test.
  std::optional<Probe> b(std::in_place, "gui/b", Point2<int>(200, 200), Dimensions2<int>(50, 50));
  overlay.show();
  drag({20, 20}, {30, 20});
  drag({210, 210}, {210, 230});
  widgets->MouseMove(210, 230);
  EXPECT_EQ(impl().hovered, &*b);
  b.reset();
  EXPECT_EQ(impl().hovered, nullptr);
  EXPECT_EQ(overlay.holders().size(), 1u);
  // The record of b went with it: the next undo is a's.
  undo();
  EXPECT_EQ(a.position(), Point2<int>(10, 10));
  EXPECT_EQ(impl().redo.size(), 1u);
}

TEST_F(OverlayTest, RightClicksSelectForThePropertyWindow) {
  Probe a("gui/a", {10, 10}, {50, 50});
  Probe b("gui/b", {100, 10}, {50, 50});
  Recorder listener;
  overlay.add_listener(&a, &listener);
  overlay.show();
  // Drops the calls made so far, so the next take() holds just those of the click.
  window.take();

  right_click(20, 20);
  EXPECT_EQ(window.take(), (Calls{"select c:gui/a", "show_at c:gui/a 20,20"}));
  ctrl(true);
  right_click(110, 20);
  ctrl(false);
  // With Ctrl the holder joins the selection and the window is not placed anew.
  EXPECT_EQ(window.take(), Calls{"add c:gui/b"});
  EXPECT_EQ(impl().selected(), (std::vector<RectanglePropertyHolderBase*>{&a, &b}));
  right_click(700, 500);
  EXPECT_EQ(window.take(), Calls{"clear"});
  // Pressing Ctrl reached the selected holder's listener too.
  EXPECT_EQ(listener.calls,
            (Calls{"selected gui/a", "key gui/a 17", "deselected gui/a", "selected gui/a", "deselected gui/a"}));
}

TEST_F(OverlayTest, CtrlArrowsAlignTheSelectionWithoutARecord) {
  Probe first("gui/a", {10, 10}, {50, 50});
  Probe second("gui/b", {100, 40}, {30, 20});
  Probe third("gui/c", {200, 80}, {60, 10});
  overlay.show();
  right_click(20, 20);
  ctrl(true);
  right_click(110, 45);
  right_click(210, 85);
  tap(SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_EQ(second.position(), Point2<int>(10, 40));
  EXPECT_EQ(third.position(), Point2<int>(10, 80));
  // Bottom edges go to the first holder's 10 + 50 = 60: second is there already with 40 + 20,
  // third moves to 60 - 10 = 50.
  tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
  EXPECT_EQ(second.position(), Point2<int>(10, 40));
  EXPECT_EQ(third.position(), Point2<int>(10, 50));
  ctrl(false);
  EXPECT_EQ(first.position(), Point2<int>(10, 10));
  undo();
  EXPECT_EQ(third.position(), Point2<int>(10, 50));
}

TEST_F(OverlayTest, ShiftMovesTheSelectionUntilAKeyIsReleased) {
  Probe a("gui/a", {10, 10}, {50, 50});
  Probe b("gui/b", {100, 100}, {50, 50});
  overlay.show();
  right_click(20, 20);

  shift(true);
  // Two presses before the release make one record of 2 pixels, which the last undo takes back in
  // one step.
  key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(a.position(), Point2<int>(12, 10));
  // A Shift press keeps no holder under the mouse: the selection moves.
  widgets->MouseDown(110, 110, 1);
  widgets->MouseMove(110, 120);
  widgets->MouseUp(110, 120, 1);
  EXPECT_EQ(a.position(), Point2<int>(12, 20));
  EXPECT_EQ(b.position(), Point2<int>(100, 100));
  // Shift has to be up here, or the Ctrl+Z that follows would redo.
  shift(false);
  undo();
  EXPECT_EQ(a.position(), Point2<int>(12, 10));
  undo();
  EXPECT_EQ(a.position(), Point2<int>(10, 10));
}

TEST_F(OverlayTest, ListenersFollowTheKeyboardOfTheSelection) {
  Probe a("gui/a", {10, 10}, {50, 50});
  Probe b("gui/b", {100, 10}, {50, 50});
  Recorder on_a;
  Recorder on_b;
  overlay.add_listener(&b, &on_b);
  overlay.show();
  ctrl(true);
  // Added while Ctrl is down, the listener knows of it at once and not only after the next key.
  overlay.add_listener(&a, &on_a);
  EXPECT_TRUE(on_a.ctrl_down());
  EXPECT_TRUE(on_b.ctrl_down());
  ctrl(false);
  EXPECT_FALSE(on_a.ctrl_down());
  right_click(20, 20);
  on_a.calls.clear();
  shift(true);
  EXPECT_TRUE(on_a.shift_down());
  tap(SDLK_q, SDL_SCANCODE_Q);
  shift(false);
  EXPECT_EQ(on_a.calls, (Calls{"key gui/a 16", "key gui/a 81"}));
  // b is not selected, so its listener gets the modifier states but no key calls.
  EXPECT_EQ(on_b.calls, Calls{});
  undo();
  // Ctrl+Z also arrives as the control character 26, even with no record to undo.
  EXPECT_EQ(on_a.calls.back(), "char gui/a 26");
  overlay.hide();
  EXPECT_EQ(on_a.calls.back(), "deselected gui/a");
}

TEST_F(OverlayTest, TheHoveredHolderIsOutlined) {
  Probe a("gui/a", {10, 20}, {40, 30});
  overlay.show();
  widgets->MouseMove(15, 25);
  Lark::MemoryImage image;
  image.Create(800, 600);
  {
    Lark::Graphics g(&image);
    g.SetColor(Lark::Color(1, 2, 3));
    overlay.widget().Draw(&g);
    EXPECT_EQ(g.GetColor(), Lark::Color(1, 2, 3));
  }
  const std::uint32_t* pixels = image.GetBits();
  const auto at = [&](int x, int y) { return Lark::Color(static_cast<int>(pixels[y * 800 + x])); };
  EXPECT_EQ(at(10, 20), Lark::Color(255, 0, 0));
  // The last pixel inside: 10 + 40 - 1 and 20 + 30 - 1.
  EXPECT_EQ(at(49, 49), Lark::Color(255, 0, 0));
  EXPECT_EQ(at(200, 300).mAlpha, 0);
  // The position label's box sits above the rectangle.
  EXPECT_NE(at(11, 18).mAlpha, 0);
}

}  // namespace
}  // namespace nurax::lark
