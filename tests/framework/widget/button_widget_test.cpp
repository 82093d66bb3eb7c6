/*
 * Drives buttons through the widget manager's mouse calls and frame updates, and checks the fading
 * of the over image, the listener's callbacks and what gets drawn. Callbacks go into a shared log
 * as short lines, so one comparison covers both which events came and their order. Drawing goes to
 * an image and a font that record calls instead of painting, and the tests compare the recorded
 * text.
 */
#include "framework/widget/button_widget.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"
#include "framework/widget/dialog_button.h"
#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::EventLog;
using test::WidgetTest;

// Writes each callback as a word and the button's id, such as "press 7 1" for a single click. The
// using line keeps the base's ButtonPress names visible, which the override would otherwise hide.
class LogButtonListener : public ButtonListener {
 public:
  using ButtonListener::ButtonPress;

  explicit LogButtonListener(EventLog& log) : mLog(log) {}
  void ButtonPress(int id, int clickCount) override {
    mLog.push_back("press " + std::to_string(id) + " " + std::to_string(clickCount));
  }
  void ButtonDepress(int id) override { mLog.push_back("click " + std::to_string(id)); }
  void ButtonDownTick(int id) override { mLog.push_back("tick " + std::to_string(id)); }
  void ButtonMouseEnter(int id) override { mLog.push_back("enter " + std::to_string(id)); }
  void ButtonMouseLeave(int id) override { mLog.push_back("leave " + std::to_string(id)); }

  EventLog& mLog;
};

class ButtonTest : public WidgetTest {
 protected:
  // mListener is declared before mButton, so it exists by the time the button is given its
  // address.
  ButtonTest() : mListener(mLog), mButton(7, &mListener) {
    mButton.Resize(100, 100, 40, 20);
    mManager.AddWidget(&mButton);
  }
  // mButton is destroyed before the base class's manager, which must not keep a pointer to it.
  ~ButtonTest() override { mManager.RemoveWidget(&mButton); }

  LogButtonListener mListener;
  ButtonWidget mButton;
};

TEST_F(ButtonTest, AFadeOutOfATenthTakesTenUpdates) {
  mButton.mOverImage = boost::shared_ptr<Image>(new RecordingImage(40, 20));
  mButton.mOverAlphaSpeed = 0.1;
  mManager.MouseMove(110, 110);
  EXPECT_EQ(mButton.mOverAlpha, 0);  // no fade-in: the over image shows at once
  mManager.MouseMove(10, 10);
  // Without a fade-in the alpha stays 0 while the mouse is over the button. Leaving sets it to 1,
  // and the updates count down from there.
  EXPECT_EQ(mButton.mOverAlpha, 1);
  for (int update = 1; update <= 9; ++update) {
    mManager.UpdateFrame();
    EXPECT_NEAR(mButton.mOverAlpha, 1 - 0.1 * update, 1e-9) << update;
  }
  mManager.UpdateFrame();
  // Taking 0.1 from 1.0 ten times in doubles leaves about 1e-16, not 0. The exact comparison makes
  // sure such a rest ends the fade rather than costing an eleventh update.
  EXPECT_EQ(mButton.mOverAlpha, 0);
}

TEST_F(ButtonTest, AFadeOutStartsFromWhereTheFadeInGot) {
  mButton.mOverAlphaSpeed = 0.1;
  mButton.mOverAlphaFadeInSpeed = 0.25;
  mManager.MouseMove(110, 110);
  mManager.UpdateFrame();
  mManager.UpdateFrame();
  // Two updates of 0.25 each. Leaving then keeps this 0.5 instead of jumping to 1, so the next
  // update gives 0.4.
  EXPECT_DOUBLE_EQ(mButton.mOverAlpha, 0.5);
  mManager.MouseMove(10, 10);
  mManager.UpdateFrame();
  EXPECT_DOUBLE_EQ(mButton.mOverAlpha, 0.4);
  // Both speeds 0: the over alpha never holds a value.
  mButton.mOverAlphaSpeed = 0;
  mManager.MouseMove(110, 110);
  mManager.MouseMove(10, 10);
  EXPECT_EQ(mButton.mOverAlpha, 0);
}

TEST_F(ButtonTest, AClickNeedsTheReleaseOverTheButton) {
  mManager.MouseMove(110, 110);
  mManager.MouseDown(110, 110, 1);
  mManager.UpdateFrame();
  mManager.MouseMove(300, 300);
  mManager.UpdateFrame();  // held, but not over: no tick
  // Coming back with the mouse still held logs a second enter, and a release here still counts as
  // a click.
  mManager.MouseMove(115, 110);
  mManager.MouseUp(115, 110, 1);
  // The second press has click count -1 and is released away from the button, so the log ends in
  // "leave 7" with no click.
  mManager.MouseDown(110, 110, -1);
  mManager.MouseMove(300, 300);
  mManager.MouseUp(300, 300, -1);
  EXPECT_EQ(Take(),
            (EventLog{"enter 7", "press 7 1", "tick 7", "leave 7", "enter 7", "click 7", "press 7 -1", "leave 7"}));
}

TEST_F(ButtonTest, APlainButtonDrawsItsFrameAndAnInvertedOneThePressedFrame) {
  RecordingImage screen(800, 600);
  // Draws the button on a fresh context and returns the second recorded line, or an empty string
  // if there are fewer than two. The Take before the draw throws away whatever was recorded
  // earlier.
  const auto firstFill = [&] {
    Graphics g(&screen);
    screen.Take();
    mButton.Draw(&g);
    const auto lines = screen.Take();
    return lines.size() > 1 ? lines[1] : std::string();
  };
  // Raised: the light line along the top first; pressed: the dark one.
  EXPECT_EQ(firstFill(), "FillRect (0,0,39,1) ffffffff 0");
  // The flag alone gives the pressed look; the mouse is not involved.
  mButton.mInverted = true;
  EXPECT_EQ(firstFill(), "FillRect (0,0,39,1) ff000000 0");
  EXPECT_FALSE(mButton.mFont);  // no label, no font
}

// Logs where a string lands once the context's translation is added.
class PlacedFont : public RecordingFont {
 public:
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override {
    // The recording font notes only the coordinates it is given, so a shift made through the
    // context's translation would not show without this sum.
    RecordingFont::DrawString(g, x + static_cast<int>(g->mTransX), y + static_cast<int>(g->mTransY), text, color, clip);
  }
};

TEST_F(ButtonTest, ADialogButtonShiftsItsLabelWhilePressed) {
  auto component = boost::shared_ptr<Image>(new RecordingImage(30, 30));
  auto font = boost::make_shared<PlacedFont>();
  DialogButton button(component, 8, &mListener);
  button.Resize(0, 0, 100, 30);
  button.mLabel = L"OK";
  button.SetFont(font);
  RecordingImage screen(800, 600);
  // Draws once, checks that the translation is back at 0, and returns the last string drawn. The
  // list is cleared so that the next call sees only its own draw.
  const auto draw = [&] {
    Graphics g(&screen);
    button.Draw(&g);
    EXPECT_EQ(g.mTransX, 0);  // the shift is undone
    const std::string label = font->draws.back();
    font->draws.clear();
    return label;
  };
  EXPECT_EQ(draw(), "OK@40,18 ffffff");
  // The flags are set by hand because this button was never added to the manager. The label moves
  // one pixel right and one down, from 40,18 to 41,19.
  button.mIsDown = true;
  button.mIsOver = true;
  EXPECT_EQ(draw(), "OK@41,19 ffffff");
  EXPECT_TRUE(button.mDoFinger);
}

}  // namespace
}  // namespace Lark
