/*
 * Runs a Flash widget against a player that only counts calls and records messages, and checks
 * when the widget plays, pauses, stops and tells its listener. The app's focus flag and the
 * player's playing flag are set by hand, and the widget notices a change at its next Update.
 * Pauses are counted, so one made by lost focus and one made by the owner must both be undone
 * before play goes on. The last tests cover mouse messages, commands from the movie and the region
 * to redraw.
 */
#include "framework/widget/flash_widget.h"

#include <gtest/gtest.h>

#include "framework/app/lark_app_base.h"
#include "framework/widget/flash_listener.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/messages.h"

namespace Lark {
namespace {

using namespace nurax::platform;

// Counts what the widget asks of it; plays until told the movie ended.
class CountingPlayer : public FlashPlayer {
 public:
  bool Play() override {
    ++mPlays;
    return true;
  }
  void StopPlay() override { ++mStops; }
  // A test clears mPlaying to stand for the movie reaching its end; the widget learns of it by
  // asking.
  bool IsPlaying() override { return mPlaying; }
  void OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    mMessages.push_back({message, wparam, lparam});
  }

  struct Message {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  int mPlays = 0;
  int mStops = 0;
  bool mPlaying = true;
  std::vector<Message> mMessages;
};

class Listener : public FlashListener {
 public:
  void FlashAnimEnded(int id) override { mEvents.push_back("ended " + std::to_string(id)); }
  void FlashCommand(int id, const std::string& command, const std::string& parameter) override {
    mEvents.push_back("command " + std::to_string(id) + " " + command + " " + parameter);
  }
  std::vector<std::string> mEvents;
};

class FlashWidgetTest : public ::testing::Test {
 protected:
  FlashWidgetTest() : mManager(&mApp) {}
  // This runs before any member is destroyed, so the manager has dropped its pointer by the time
  // mWidget frees the widget.
  ~FlashWidgetTest() override { mManager.RemoveAllWidgets(false, true); }

  // A widget with a counting player, in the manager at (100, 50).
  FlashWidget& Make() {
    auto player = std::make_unique<CountingPlayer>();
    // The pointer is taken before the player moves into the widget, and is good for as long as
    // that widget lives.
    mPlayer = player.get();
    mWidget = std::make_unique<FlashWidget>(7, &mListener, std::move(player));
    mWidget->Resize(100, 50, 200, 100);
    mManager.AddWidget(mWidget.get());
    return *mWidget;
  }

  LarkAppBase mApp;
  WidgetManager mManager;
  Listener mListener;
  CountingPlayer* mPlayer = nullptr;
  std::unique_ptr<FlashWidget> mWidget;
};

TEST_F(FlashWidgetTest, WithoutFlashAMovieEndsAtTheNextUpdate) {
  // With no player, loading still succeeds and the state is playing. An Update then ends the
  // movie, and the second one must not report the end again.
  FlashWidget widget(3, &mListener);
  mManager.AddWidget(&widget);
  EXPECT_TRUE(widget.LoadMovie("logo.swf"));
  EXPECT_EQ(widget.mState, flash_state_playing);
  widget.Update();
  widget.Update();
  EXPECT_EQ(widget.mState, flash_state_stopped);
  EXPECT_EQ(mListener.mEvents, std::vector<std::string>{"ended 3"});
  mManager.RemoveWidget(&widget);
}

TEST_F(FlashWidgetTest, LosingTheFocusPausesOnceAndBothPausesMustBeUndone) {
  FlashWidget& widget = Make();
  ASSERT_TRUE(widget.LoadMovie("logo.swf"));
  EXPECT_EQ(mPlayer->mPlays, 1);
  mApp.mHasFocus = false;
  widget.Update();
  // The focus is still gone, but the pause was already counted, so neither the count nor the
  // player's stops may grow.
  widget.Update();
  EXPECT_EQ(mPlayer->mStops, 1);
  EXPECT_EQ(widget.mPauseCount, 1);
  widget.PauseAnimation();  // the owner's own pause
  mApp.mHasFocus = true;
  // The owner's pause made the count 2. The returning focus takes off only its own, leaving 1, so
  // Play is not called until UnpauseAnimation brings the count to 0.
  widget.Update();
  EXPECT_EQ(widget.mPauseCount, 1);
  EXPECT_EQ(mPlayer->mPlays, 1);
  widget.UnpauseAnimation();
  EXPECT_EQ(mPlayer->mPlays, 2);
  EXPECT_EQ(widget.mState, flash_state_playing);
}

TEST_F(FlashWidgetTest, AMovieThatEndsWhilePausedReportsNothing) {
  FlashWidget& widget = Make();
  // Pausing before the load means LoadMovie succeeds without starting the player.
  widget.PauseAnimation();
  ASSERT_TRUE(widget.LoadMovie("logo.swf"));
  EXPECT_EQ(mPlayer->mPlays, 0);
  mPlayer->mPlaying = false;
  widget.Update();
  // The end is noticed even during a pause, so the state changes, but the listener is not told.
  EXPECT_EQ(widget.mState, flash_state_stopped);
  EXPECT_TRUE(mListener.mEvents.empty());
  // A stopped movie stays stopped through pauses.
  widget.UnpauseAnimation();
  EXPECT_EQ(widget.mState, flash_state_stopped);
}

TEST_F(FlashWidgetTest, AWidgetMadeWithoutFocusStartsOnceTheFocusReturns) {
  mApp.mHasFocus = false;
  FlashWidget& widget = Make();
  ASSERT_TRUE(widget.LoadMovie("logo.swf"));
  EXPECT_EQ(mPlayer->mPlays, 0);
  mApp.mHasFocus = true;
  // The focus pause is lifted here, and this is the first time Play is called.
  widget.Update();
  EXPECT_EQ(widget.mPauseCount, 0);
  EXPECT_EQ(mPlayer->mPlays, 1);
  mPlayer->mPlaying = false;
  widget.Update();
  EXPECT_EQ(mListener.mEvents, std::vector<std::string>{"ended 7"});
}

TEST_F(FlashWidgetTest, OnlyTheLeftButtonReachesThePlayerInWindowCoordinates) {
  FlashWidget& widget = Make();
  // The third argument is the button: 1 and 2 are dropped, and only 0, the left one, is passed on.
  widget.MouseDown(5, 6, 1, 1);
  widget.MouseDown(5, 6, 2, 1);
  widget.MouseUp(5, 6, 1, 1);
  EXPECT_TRUE(mPlayer->mMessages.empty());
  widget.MouseDown(5, 6, 0, 1);
  widget.MouseUp(5, 6, 0, 1);
  ASSERT_EQ(mPlayer->mMessages.size(), 2U);
  EXPECT_EQ(mPlayer->mMessages[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(mPlayer->mMessages[0].wparam, MK_LBUTTON);
  // The widget is at (100, 50), so the point (5, 6) becomes (105, 56), with x in the low 16 bits
  // and y in the high ones.
  EXPECT_EQ(mPlayer->mMessages[0].lparam, (56 << 16) | 105);
  EXPECT_EQ(mPlayer->mMessages[1].message, WM_LBUTTONUP);
}

TEST_F(FlashWidgetTest, OnlyACommandWithTwoTextsReachesTheListener) {
  FlashWidget& widget = Make();
  widget.FSCommand({std::string("quit")});
  // A second argument without text is treated like a missing one, and the command is dropped.
  widget.FSCommand({std::string("quit"), std::nullopt});
  widget.FSCommand({std::string("go"), std::string("menu")});
  EXPECT_EQ(mListener.mEvents, std::vector<std::string>{"command 7 go menu"});
}

TEST_F(FlashWidgetTest, InvalidatedRegionsAreUnited) {
  FlashWidget& widget = Make();
  // Cleared first, so that the first region stands alone instead of joining a redraw already due.
  widget.mFlashDirty = false;
  const Rect first(10, 10, 20, 20);
  widget.InvalidateFlashRect(&first);
  EXPECT_EQ(widget.mDirtyRect, first);
  const Rect second(50, 5, 10, 10);
  widget.InvalidateFlashRect(&second);
  // The first region spans x 10 to 30 and y 10 to 30, the second x 50 to 60 and y 5 to 15.
  // Together they span 10 to 60 and 5 to 30, so the size is 50 by 25.
  EXPECT_EQ(widget.mDirtyRect, Rect(10, 5, 50, 25));
  // A null region means the whole widget. It replaces the collected region with the widget's own
  // rectangle; a union would have started at (10, 5).
  widget.InvalidateFlashRect(nullptr);
  EXPECT_EQ(widget.mDirtyRect, Rect(100, 50, 200, 100));
}

}  // namespace
}  // namespace Lark
