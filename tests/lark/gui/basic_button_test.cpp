/*
 * Cursor events are delivered to a button that logs its hooks, and tests compare the exact order
 * of hooks, sound requests and callbacks. They all write to one log, which is emptied each time it
 * is taken, so an expectation covers what happened since the last take. Two further fixtures cover
 * what the button reads from a skin and what the default player does with a missing sound.
 */
#include "lark/gui/basic_button.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log_capture.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/resource_test_support.h"
#include "framework/sound/manager_fixture.h"
#include "framework/sound/named_sounds.h"
#include "framework/widget/widget.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/tooltip.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using Log = std::vector<std::string>;

// Writes every hook and every sound the button asks for into one log.
class ProbeButton : public BasicButton {
 public:
  // The button covers x from 10 to 110 and y from 10 to 60, so (20, 20) is inside and (5, 5) and
  // (200, 200) are outside. The sound function replaces the player, so names are logged and
  // nothing is played.
  explicit ProbeButton(Log& log) : log_(log) {
    set_dimensions({100, 50});
    set_position({10, 10});
    set_sound_function([this](const std::string& sound) { log_.push_back("sound " + sound); });
  }

 protected:
  void on_selected() override { write("selected"); }
  void on_deselected() override { write("deselected"); }
  void on_activated() override { write("activated"); }
  void on_deactivated() override { write("deactivated"); }
  void on_click() override { write("click"); }
  void on_open() override { write("open"); }

 private:
  // The hook's name is logged before the base version runs, so whatever the base version triggers
  // comes after it in the log.
  void write(const char* hook) {
    log_.push_back(hook);
    // Wrapped in std::string because comparing two char pointers would compare addresses. A name
    // not matched by the chain ends in the on_deactivated branch.
    if (std::string(hook) == "click") {
      BasicButton::on_click();
    } else if (std::string(hook) == "open") {
      BasicButton::on_open();
    } else if (std::string(hook) == "selected") {
      BasicButton::on_selected();
    } else if (std::string(hook) == "deselected") {
      BasicButton::on_deselected();
    } else if (std::string(hook) == "activated") {
      BasicButton::on_activated();
    } else {
      BasicButton::on_deactivated();
    }
  }

  Log& log_;
};

class BasicButtonTest : public ::testing::Test {
 protected:
  BasicButtonTest() {
    button.set_on_click([this] { log.push_back("on_click"); });
    button.set_on_open([this] { log.push_back("on_open"); });
    button.set_on_hover([this](bool in) { log.push_back(in ? "hover in" : "hover out"); });
  }

  // Moves the cursor there and delivers the event of the kind; `taken`
  // marks it handled by a control in front.
  template <class E>
  bool deliver(int x, int y, bool taken = false) {
    // The cursor moves first, because the event is built from the input state.
    input.set_cursor(x, y);
    const E event = make<E>();
    if (taken) event.set_handled(&front);
    // Asking first mirrors the two-step protocol of query, then delivery. The helper thus suits
    // only kinds of event the button wants.
    EXPECT_TRUE(button.query_event(event));
    return button.deliver_event(event);
  }
  template <class E>
  E make() {
    // A compile-time choice: PositionEvent takes two more arguments, and the branch not chosen is
    // discarded before it has to compile.
    if constexpr (std::is_same_v<E, PositionEvent>) {
      return E(input, 0, 0);
    } else {
      return E(input);
    }
  }
  Log take() { return std::exchange(log, {}); }

  Lark::LarkAppBase app;
  Input input;
  Control front;
  // Must stand before the button, which keeps a reference to it.
  Log log;
  ProbeButton button{log};
};

// Every %state% in the path is replaced, not just the first. The click comes before the
// deselection, so a click handler runs ahead of the deselected hook and sound.
TEST_F(BasicButtonTest, APressAndReleaseInsideClickAndPlayTheStateSounds) {
  button.set_sound_path("snd/%state%_%state%.ogg");
  EXPECT_TRUE(deliver<SelectPressEvent>(20, 20));
  EXPECT_EQ(button.state(), BasicButton::selected_state);
  EXPECT_TRUE(button.touched());
  EXPECT_TRUE(deliver<SelectReleaseEvent>(20, 20));
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(take(), (Log{"selected", "sound snd/selected_selected.ogg", "click", "on_click", "deselected",
                         "sound snd/deselected_deselected.ogg"}));
}

// A pressed button is released wherever the cursor is, but it clicks only if the release is inside
// and not yet taken. With no sound path set, the sound's name is the bare state name.
TEST_F(BasicButtonTest, AReleaseOutsideOrTakenGivesNoClick) {
  ASSERT_TRUE(deliver<SelectPressEvent>(20, 20));
  EXPECT_TRUE(deliver<SelectReleaseEvent>(200, 200));  // handled although outside
  EXPECT_EQ(take(), (Log{"selected", "sound selected", "deselected", "sound deselected"}));

  ASSERT_TRUE(deliver<SelectPressEvent>(20, 20));
  // The taken release is reported as not handled, yet it still lifts the press. Otherwise the
  // button would stay down.
  EXPECT_FALSE(deliver<SelectReleaseEvent>(20, 20, true));
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(take(), (Log{"selected", "sound selected", "deselected", "sound deselected"}));

  // Presses outside, taken, or a release of an unpressed button: nothing.
  EXPECT_FALSE(deliver<SelectPressEvent>(5, 5));
  EXPECT_FALSE(deliver<SelectPressEvent>(20, 20, true));
  EXPECT_FALSE(deliver<SelectReleaseEvent>(20, 20));
  EXPECT_TRUE(take().empty());
}

// The second press of a double click arrives as OpenEventA and does not press the button. The
// release after it finds nothing pressed, so there is no second click.
TEST_F(BasicButtonTest, ADoubleClickGivesOneClickThenOpen) {
  deliver<SelectPressEvent>(20, 20);
  deliver<SelectReleaseEvent>(20, 20);
  EXPECT_TRUE(deliver<OpenEventA>(20, 20));
  EXPECT_FALSE(deliver<SelectReleaseEvent>(20, 20));
  EXPECT_EQ(take(), (Log{"selected", "sound selected", "click", "on_click", "deselected", "sound deselected", "open",
                         "on_open"}));
  EXPECT_FALSE(deliver<OpenEventA>(20, 20, true));
  EXPECT_FALSE(deliver<OpenEventA>(200, 20));
  EXPECT_TRUE(take().empty());
}

TEST_F(BasicButtonTest, HoverFollowsTheCursorAndFrontControls) {
  EXPECT_TRUE(deliver<PositionEvent>(20, 20));
  EXPECT_TRUE(deliver<PositionEvent>(30, 20));  // still handled, no second hook
  EXPECT_EQ(button.state(), BasicButton::active_state);
  EXPECT_EQ(take(), (Log{"activated", "sound activated", "hover in"}));

  // The cursor is still inside, but a control in front has taken the event, which counts as
  // leaving.
  EXPECT_FALSE(deliver<PositionEvent>(30, 20, true));
  EXPECT_FALSE(button.hovered());
  EXPECT_FALSE(button.touched());
  EXPECT_EQ(take(), (Log{"deactivated", "sound deactivated", "hover out"}));

  // Leaving while pressed keeps the press.
  deliver<PositionEvent>(20, 20);
  deliver<SelectPressEvent>(20, 20);
  take();
  // Only the hover ends here. The press outranks it in state(), so the button keeps its selected
  // look while the cursor is away.
  deliver<PositionEvent>(500, 20);
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(button.state(), BasicButton::selected_state);
  EXPECT_EQ(take(), (Log{"deactivated", "sound deactivated", "hover out"}));
}

TEST_F(BasicButtonTest, OnlyCursorEventsInterestTheButton) {
  const KeyReleaseEvent key(input, 13);
  EXPECT_FALSE(button.query_event(key));
  EXPECT_FALSE(button.deliver_event(key));
  // The query is only a first filter: the wheel event passes it because it is a cursor event, but
  // delivery leaves it unhandled.
  EXPECT_TRUE(button.query_event(WheelEvent(input, 120)));
  EXPECT_FALSE(button.deliver_event(WheelEvent(input, 120)));
}

TEST_F(BasicButtonTest, DisablingAHoveredButtonDeactivatesItHidingOneIsSilent) {
  deliver<PositionEvent>(20, 20);
  deliver<SelectPressEvent>(20, 20);
  take();
  // Disabling ends the hover with its hook, sound and callback but keeps the press. The disabled
  // state outranks the selected one.
  button.disable();
  EXPECT_EQ(take(), (Log{"deactivated", "sound deactivated", "hover out"}));
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(button.state(), BasicButton::disabled_state);

  button.set_enabled(true);
  deliver<PositionEvent>(20, 20);
  take();
  // Hiding drops both hover and press without a hook, as the empty log at the end shows. The take
  // before it removed the entries of the renewed hover.
  button.hide();
  EXPECT_FALSE(button.hovered());
  EXPECT_FALSE(button.pressed());
  EXPECT_FALSE(button.touched());
  button.set_visible(true);
  EXPECT_EQ(button.state(), BasicButton::normal_state);
  EXPECT_TRUE(take().empty());
}

// From code the click comes with the press, whereas with the mouse it comes with the release.
// Repeating the current value does nothing, so the second call gives no second click.
TEST_F(BasicButtonTest, AProgrammaticPressIsAClick) {
  button.set_pressed(true);
  button.set_pressed(true);
  EXPECT_EQ(take(), (Log{"selected", "sound selected", "click", "on_click"}));
  button.release();
  button.release();
  button.set_pressed(false);
  EXPECT_EQ(take(), (Log{"deselected", "sound deselected"}));
}

// Calling an empty std::function throws std::bad_function_call, so the button has to test each one
// first. The hooks run all the same.
TEST_F(BasicButtonTest, EmptyCallbacksAreNotCalled) {
  button.set_on_click({});
  button.set_on_hover({});
  button.set_sound_function({});
  button.set_pressed(true);
  deliver<PositionEvent>(20, 20);
  EXPECT_EQ(take(), (Log{"selected", "click", "activated"}));
}

TEST_F(BasicButtonTest, StateNames) {
  const std::pair<int, const char*> cases[] = {{0, "normal"},   {1, "active"}, {2, "selected"},
                                               {3, "disabled"}, {4, ""},       {-1, ""}};
  for (const auto& [state, name] : cases) EXPECT_EQ(BasicButton::state_name(state), name) << state;
}

TEST_F(BasicButtonTest, AMaskLimitsTheButtonToItsOpaquePixelsAndDrivesTheHandCursor) {
  auto mask = boost::make_shared<Lark::MemoryImage>();
  mask->Create(20, 10);
  std::uint32_t* bits = mask->GetBits();
  // The left ten columns are opaque black and the right ten are white with zero alpha, so it is
  // the alpha that decides and not the colour.
  for (int i = 0; i < 20 * 10; ++i) bits[i] = i % 20 < 10 ? 0xFF000000u : 0x00FFFFFFu;
  button.set_input_mask(mask);
  // With this mask the widget's own finger cursor is off, since it would cover the whole
  // rectangle. The button sets the hand itself as the cursor crosses opaque pixels.
  EXPECT_FALSE(button.widget()->mDoFinger);

  // Mask pixels count from the button's corner at (10, 10): (15, 15) is pixel (5, 5), (25, 15) is
  // (15, 5), and (15, 25) is row 15 of a mask with 10 rows. Outside the mask nothing is hit.
  EXPECT_TRUE(button.hit_test({15, 15}));
  EXPECT_FALSE(button.hit_test({25, 15}));  // transparent
  EXPECT_FALSE(button.hit_test({15, 25}));  // below the mask, inside the control
  EXPECT_FALSE(button.hit_test({5, 15}));   // left of the control

  deliver<PositionEvent>(15, 15);
  EXPECT_EQ(app.GetCursor(), 1);
  deliver<PositionEvent>(25, 15);  // a transparent pixel counts as leaving
  EXPECT_EQ(app.GetCursor(), 0);
  EXPECT_EQ(take(), (Log{"activated", "sound activated", "hover in", "deactivated", "sound deactivated", "hover out"}));

  button.set_input_mask(nullptr);
  EXPECT_TRUE(button.widget()->mDoFinger);
  EXPECT_TRUE(button.hit_test({25, 25}));
}

TEST_F(BasicButtonTest, DisablingOrHidingTakesTheOwnHandCursorBack) {
  button.use_own_hand_cursor();
  deliver<PositionEvent>(20, 20);
  ASSERT_EQ(app.GetCursor(), 1);
  // No leaving event follows when the button is disabled, so it has to reset the application's
  // cursor by itself. Hiding needs the same.
  button.disable();
  EXPECT_EQ(app.GetCursor(), 0);
  button.set_enabled(true);
  // Enabling alone does not restore the hover; it takes another cursor event.
  deliver<PositionEvent>(20, 20);
  ASSERT_EQ(app.GetCursor(), 1);
  button.hide();
  EXPECT_EQ(app.GetCursor(), 0);
}

TEST_F(BasicButtonTest, TheTooltipShowsOnlyWhileHovered) {
  auto tip = std::make_shared<Tooltip>();
  button.set_tooltip(tip);
  EXPECT_EQ(button.tooltip(), nullptr);
  deliver<PositionEvent>(20, 20);
  EXPECT_EQ(button.tooltip(), tip);
}

// The skin gives the mask (copied from its image resource) and the sound
// template under the data folder.
class BasicButtonSkinTest : public Lark::test::ResourceTest {
 protected:
  BasicButtonSkinTest() {
    set_resources_file(mManifest);
    set_localized_resources_file("");
    WritePng("data/mask.png", 4, 4, 0x00000000);
    mDir.write("data/Skin.xml", "<menu><ok><sound path=\"snd/ok_%state%.ogg\"/></ok><plain/></menu>");
    // The image id is the button's skin path with "/input_mask" added, which is how the button
    // finds it. The "plain" entry has neither mask nor sound.
    WriteManifest("<Resources id='Init'><Image id='menu/ok/input_mask' path='data/mask.png'/></Resources>\n");
    set_skin_file("data/Skin.xml");
    create_skin(&mApp.Manifest(), "Init");
  }
  ~BasicButtonSkinTest() override {
    destroy_skin();
    set_skin_file("");
    set_resources_file("properties/resources.xml");
  }

  test::PropertyManagers mProperties;
  Lark::test::ResourceApp mApp;
};

TEST_F(BasicButtonSkinTest, TheSkinGivesTheMaskAndTheSoundTemplate) {
  Control root;
  BasicButton ok(&root, "menu/ok", lang_property_manager_id);
  ASSERT_NE(ok.button_mask(), nullptr);
  EXPECT_EQ(ok.button_mask()->GetWidth(), 4);
  // The data folder is put in front when the path is read, while %state% stays until a sound is
  // asked for.
  EXPECT_EQ(ok.sound_path(), "data/snd/ok_%state%.ogg");
  // The skin's mask leaves the hand cursor to the widget.
  EXPECT_TRUE(ok.widget()->mDoFinger);
  // At this size the mask's 4 x 4 pixels cover the whole button.
  ok.set_dimensions({4, 4});
  EXPECT_FALSE(ok.hit_test({1, 1}));  // the mask is transparent

  // Missing entries are no error: the button gets no mask and an empty sound path.
  BasicButton plain(&root, "menu/plain", lang_property_manager_id);
  EXPECT_EQ(plain.button_mask(), nullptr);
  EXPECT_EQ(plain.sound_path(), "");
}

}  // namespace
}  // namespace nurax::lark

namespace nurax::lark {
namespace {

// The default player: a missing sound plays silence, is logged once per
// path, and no file is written for it.
class BasicButtonSoundTest : public Lark::test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    reset_named_sounds();
    mApp = std::make_unique<Lark::LarkAppBase>();
    // The application takes over the manager that the base SetUp made, so this must follow it.
    mApp->SetSoundManager(std::move(mManager));
  }
  void TearDown() override {
    // Named sounds are dropped while the application and its sound manager still exist.
    reset_named_sounds();
    mApp.reset();
    ManagerTest::TearDown();
  }

  nurax::test::LogCapture mLog{nurax::test::log_everything};
  std::unique_ptr<Lark::LarkAppBase> mApp;
};

TEST_F(BasicButtonSoundTest, AMissingStateSoundIsLoggedOncePerPathAndWritesNoFile) {
  BasicButton button;
  button.set_sound_path("snd/ghost_%state%.ogg");
  // Three rounds ask for each of the two sounds three times, so logging every failure would give
  // three lines per path.
  for (int i = 0; i < 3; ++i) {
    button.set_pressed(true);
    button.set_pressed(false);
  }
  const std::string log = mLog.text();
  // In the log the path has a backslash and no extension.
  for (const char* name : {"snd\\ghost_selected", "snd\\ghost_deselected"}) {
    const std::string line = std::string("can't load sound: ") + name;
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << name;
    // Searching again from just past the first hit proves that the line occurs once.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(mDir.path() / "snd"));
}

}  // namespace
}  // namespace nurax::lark
